#include "config/mainwindow/folder_picker.h"

#include "platform/core/cp1252.h"
#include "shared/car_registration.h"
#include "shared/folder_paths.h"

namespace config {

std::string pickerResultForOk(std::string_view typedPath, const std::function<bool()>& agreeToCreate,
                              const std::function<void(const std::string&)>& failed) {
    const std::string path(platform::trimRight(typedPath));
    if (path.empty()) return {};
    auto exists = shared::DirectoryExists(path);
    if (exists.ok() && *exists) return path;
    if (!agreeToCreate()) return {};
    auto st = shared::createFolderPath(path);
    if (!st) {
        failed(st.message());
        return {};
    }
    return path;
}

}  // namespace config
