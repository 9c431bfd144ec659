#include "shared/share_answer.h"

#include <sys/stat.h>

#include "platform/core/cp1252.h"

namespace shared {

std::string notAnsweringWords(std::string_view path) {
    return platform::notAnsweringWords(platform::mapWindowsPath(path));
}

std::string notAnsweringSentence(std::string_view path) {
    std::string words = notAnsweringWords(path);
    words[0] = 'T';
    return words + ".";
}

std::optional<std::string> folderNotAnswering(std::string_view folder, std::chrono::milliseconds bound) {
    if (platform::trimRight(folder).empty()) return std::nullopt;
    const std::string mapped = platform::mapWindowsPath(folder);
    // The names matched as a download matches them, then the folder itself: what the window's own
    // calls about it do first.
    const auto looked = askWithin(
        mapped,
        [mapped] {
            struct stat info {};
            return ::stat(platform::resolveExisting(mapped).c_str(), &info) == 0;
        },
        bound);
    if (looked) return std::nullopt;
    return notAnsweringWords(mapped);
}

}  // namespace shared
