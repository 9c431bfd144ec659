/*
 * Decides what the OK of a folder chooser yields, reaching the disk only through bounded calls. An
 * empty result means that nothing was chosen, whether the text was blank, the user declined, or
 * the look or the make failed.
 */
#include "config/mainwindow/folder_picker.h"

#include <optional>

#include "platform/core/cp1252.h"
#include "shared/car_registration.h"
#include "shared/folder_paths.h"
#include "shared/share_answer.h"

namespace config {

std::string pickerResultForOk(std::string_view typedPath, const std::function<bool()>& agreeToCreate,
                              const std::function<void(const std::string&)>& failed,
                              const std::function<void(const std::string&)>& notAnswering) {
    const std::string path(platform::trimRight(typedPath));
    if (path.empty()) return {};
    // Three outcomes: no value when no answer came in time, true for a folder, false for anything
    // else, a failed look included. The path is captured by copy, so the task does not depend on
    // this function's variables.
    const auto exists = shared::askWithin(path, [path] {
        auto found = shared::DirectoryExists(path);
        return found.ok() && *found;
    });
    if (!exists) {
        notAnswering(shared::cannotBeReached("The folder", path, shared::notAnsweringWords(path)));
        return {};
    }
    if (*exists) return path;
    if (!agreeToCreate()) return {};
    // The share may have stopped answering while the box waited: the make is bounded too.
    const auto made = shared::askWithin(path, [path]() -> std::optional<std::string> {
        auto st = shared::createFolderPath(path);
        if (!st) return st.message();
        return std::nullopt;
    });
    if (!made) {
        notAnswering(shared::cannotBeReached("The folder", path, shared::notAnsweringWords(path)));
        return {};
    }
    if (*made) {
        failed(**made);
        return {};
    }
    return path;
}

}  // namespace config
