#pragma once
// The texts of the about window. The program's own version data carries the product name
// and version; the legal notice and maker's name have fixed defaults.

#include <string>

namespace beamhub::ui {

struct VersionStrings {
    std::string Version = "0.0.0";
    std::string ProductName = "beamhub";
    std::string LegalNotice = "Copyright (C) Quorvane";
    std::string CompanyName = "Quorvane";
};

/// The version strings from the program's own version data.
VersionStrings ReadVersionStrings();

}  // namespace beamhub::ui
