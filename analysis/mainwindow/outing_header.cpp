/*
 * Reads the header of one data file and gives it back in the current layout. Both overloads accept
 * any header layout and pass what was read to currentLayout, which hands on a read error, converts
 * an older header or returns the header unchanged.
 */
#include "analysis/mainwindow/outing_header.h"

#include "analysis/core/data_file_header.h"
#include "shared/car_convert.h"

namespace analysis::mainwindow {

namespace {

platform::Result<shared::CarConfig> currentLayout(const core::HeaderRead& read) {
    if (!read.ok()) return read.Problem.Error;
    const char first = read.Header.FileVersion[0];
    // A letter such as 'A' would also pass the test for '8' and up below, so non-digits are
    // refused first.
    if (first < '0' || first > '9')
        return platform::Result<shared::CarConfig>::fail(platform::ErrorCode::BadFormat,
                                                         "version text does not start with a digit");
    if (first >= '8') return read.Header;
    return shared::ConvertOldCarFile(read.Header.toBytes());
}

}  // namespace

platform::Result<shared::CarConfig> readOutingHeader(const std::string& path) {
    return currentLayout(core::ReadDataFileHeader(path, std::nullopt, core::HeaderLayout::Any));
}

platform::Result<shared::CarConfig> readOutingHeader(const platform::UniqueFd& file,
                                                     const std::string& path) {
    return currentLayout(core::ReadDataFileHeader(file, path, std::nullopt, core::HeaderLayout::Any));
}

}  // namespace analysis::mainwindow
