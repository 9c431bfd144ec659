#include "config/mainwindow/folder_picker.h"

#include "shared/car_registration.h"
#include "shared/folder_paths.h"

namespace config {

std::string pickerResultForOk(std::string_view typedPath, const std::function<bool()>& agreeToCreate,
                              const std::function<void(const std::string&)>& failed) {
    std::string path(typedPath);
    while (!path.empty() && path.back() == ' ') path.pop_back();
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
