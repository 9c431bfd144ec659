/*
 * Builds the browser's tree in two passes, first the cars with their channels by group, then the
 * libraries with their entries. Each leaf records the file and the zero-based line of its
 * calibration, in the numbering readCalibrationEntries uses, so a leaf can be handed on as a copy
 * source. The first car or library that cannot be read ends the building, with the reason in the
 * tree's error.
 */
#include "config/mainwindow/calibration_tree.h"

#include <array>

#include "config/mainwindow/calibration_copy.h"
#include "config/mainwindow/library_files.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/car_files.h"
#include "shared/channel_ids.h"

namespace config::mainwindow {

namespace {

// Pads with zeros, so 7 becomes "007" and tags of one level have equal length up to 999.
std::string threeDigits(std::size_t n) { return platform::Format(static_cast<double>(n), "000"); }

std::string twoDigits(int n) { return platform::Format(n, "00"); }

/// The first channel id of each group, and one past the last group's.
constexpr std::array<int, 7> kGroupStarts = {0, 18, 26, 34, 42, 50, 64};

CalTreeNode node(std::string caption, std::string tag, CalTreePicture picture, bool expanded = false) {
    CalTreeNode n;
    n.caption = std::move(caption);
    n.tag = std::move(tag);
    n.picture = picture;
    n.expanded = expanded;
    return n;
}

/// Adds car n's node; false, with the reason, when its file cannot be read.
bool addCar(CalTreeNode& cars, const std::filesystem::path& setupDirectory, int car, std::string& error) {
    // The car's node is built apart and attached only at the end, so a failed read leaves no
    // partial car under `cars`.
    auto record = readCarForCopy(setupDirectory, car);
    if (!record) {
        error = record.message();
        return false;
    }
    // The caption counts cars from 1 and the tag from 0: car 3 shows "Car 03" and is tagged
    // "CAR:002".
    auto carNode = node("Car " + twoDigits(car) + " - " + platform::fetchText(record->CarName) + " - " +
                            platform::fetchText(record->DriverName),
                        cars.tag + ":" + threeDigits(static_cast<std::size_t>(car - 1)), CalTreePicture::Car);
    const auto names = analogChannelNames(record.value());
    // Stops one short of the array, since the last element, 64, only closes the sixth group.
    for (std::size_t g = 0; g + 1 < kGroupStarts.size(); ++g) {
        auto group = node(GetGroupName(static_cast<int>(g)), carNode.tag + ":" + threeDigits(g),
                          CalTreePicture::Group);
        // The channel's tag and line use its number within the car, not within the group: channel
        // 20 lies in group 1 (18 to 25), so in car 3 its tag is "CAR:002:001:020".
        for (int k = kGroupStarts[g]; k < kGroupStarts[g + 1]; ++k) {
            auto channel =
                node(shared::GetInputName(static_cast<std::int16_t>(k)) + " - " +
                         names[static_cast<std::size_t>(k)],
                     group.tag + ":" + threeDigits(static_cast<std::size_t>(k)), CalTreePicture::Leaf);
            CopyEnd end;
            end.car = car;
            channel.calibrationOf = end;
            channel.line = static_cast<std::size_t>(k);
            group.children.push_back(std::move(channel));
        }
        carNode.children.push_back(std::move(group));
    }
    cars.children.push_back(std::move(carNode));
    return true;
}

}  // namespace

std::string GetGroupName(int group) {
    static constexpr std::array<const char*, 6> names = {"Internal", "JBX1", "JBX2",
                                                         "JBX3",     "JBX4", "Internal"};
    return group >= 0 && group < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(group)] : "";
}

CalTree LoadTreeData(const std::filesystem::path& setupDirectory, std::string_view libsDirectory) {
    CalTree tree;
    tree.root = node("Calibrations", "", CalTreePicture::Root, true);
    tree.root.children.push_back(node("Cars", "CAR", CalTreePicture::ClosedFolder, true));
    for (int car = 1; car <= 10; ++car) {
        std::error_code ec;
        // A car without a file is skipped and is no error. The error_code overload keeps a failing
        // file system query from throwing.
        if (!std::filesystem::is_regular_file(shared::carFilePath(setupDirectory, car), ec)) continue;
        // Returning here leaves the tree without its "Libs" node, so callers cannot count on a
        // second child of the root.
        if (!addCar(tree.root.children[0], setupDirectory, car, tree.error)) return tree;
    }

    tree.root.children.push_back(node("Libs", "LIB", CalTreePicture::ClosedFolder, true));
    // This reference stays valid only as long as nothing more is added to the root's children.
    auto& libs = tree.root.children[1];
    auto listed = listLibraries(libraryPath(libsDirectory, ""), LibraryKind::Calibration);
    for (const auto& library : listed.Libraries) {
        const auto path = libraryPath(libsDirectory, library.FileName);
        auto read = readCalLibrary(path);
        if (!read) {
            tree.error = read.message();
            return tree;
        }
        // The tag's number is the Position from the listing, not a count kept by this loop.
        auto libNode = node(library.Line, "LIB:" + threeDigits(static_cast<std::size_t>(library.Position)),
                            CalTreePicture::Group);
        for (std::size_t j = 0; j < read->Entries.size(); ++j) {
            auto entry =
                node(read->Entries[j].name(), libNode.tag + ":" + threeDigits(j), CalTreePicture::Leaf);
            CopyEnd end;
            end.type = CopyEnd::Type::Library;
            end.library = path;
            entry.calibrationOf = end;
            entry.line = j;
            libNode.children.push_back(std::move(entry));
        }
        libs.children.push_back(std::move(libNode));
    }
    // A problem with the listing itself is reported only now, after the libraries it did return
    // were added.
    tree.error = listed.Error;
    return tree;
}

}  // namespace config::mainwindow
