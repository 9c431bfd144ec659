#include "analysis/mainwindow/outing_header.h"

#include "shared/car_convert.h"

namespace analysis::mainwindow {

platform::Result<shared::CarConfig> readOutingHeader(const std::string& path) {
    auto header = shared::readCarImage(path);
    if (!header) return header.error();
    const char first = header->FileVersion[0];
    if (first < '0' || first > '9')
        return platform::Result<shared::CarConfig>::fail(platform::ErrorCode::BadFormat,
                                                         "version text does not start with a digit");
    if (first >= '8') return header;
    return shared::ConvertOldCarFile(header->toBytes());
}

}  // namespace analysis::mainwindow
