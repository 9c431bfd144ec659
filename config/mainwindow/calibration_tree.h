#pragma once
// The calibration browser's tree: every car of the setup folder with its 64 analog channel
// names grouped by where they are wired, and every calibration library of the libs folder
// with the names of its calibrations. Each node's tag encodes its place: a child's tag is
// its parent's, ":" and a three-digit number. Only reads.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/mainwindow/setup_copy.h"

namespace config::mainwindow {

/// Pictures of the browser's image list, by number.
enum class CalTreePicture { Root = 1, Car = 2, ClosedFolder = 3, OpenFolder = 4, Leaf = 5, Group = 6 };

struct CalTreeNode {
    std::string caption;
    std::string tag;
    CalTreePicture picture = CalTreePicture::Leaf;
    bool expanded = false;
    /// For a channel or a library entry: where its calibration is and its line there.
    std::optional<CopyEnd> calibrationOf;
    std::size_t line = 0;
    std::vector<CalTreeNode> children;
};

struct CalTree {
    CalTreeNode root;
    /// Empty when the whole tree was built; else why the building stopped (the nodes added
    /// before stay in the tree).
    std::string error;
};

/// "Internal", "JBX1" .. "JBX4", "Internal" for groups 0..5; empty text for any other.
std::string GetGroupName(int group);

/// Builds the tree from the car files of `setupDirectory` (read through the shared car file
/// loader) and the calibration libraries of `libsDirectory`.
CalTree LoadTreeData(const std::filesystem::path& setupDirectory, std::string_view libsDirectory);

}  // namespace config::mainwindow
