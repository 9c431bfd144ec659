#include "shared/file_failure.h"

#include <utility>

namespace shared {

platform::FileState readFailureState(const std::string& path, const platform::Error& error) {
    auto state = platform::FileState::failedRead(path, error);
    if (!state.isUnusable()) return state;
    // "Cannot open <path>: <why>" gives <why>; "<path> is not a regular file" gives
    // "it is not a regular file".
    const std::string& text = error.message;
    const auto at = text.find(path);
    if (at == std::string::npos) return state;
    const std::string rest = text.substr(at + path.size());
    if (rest.starts_with(": ") && rest.size() > 2)
        state.reason = rest.substr(2);
    else if (rest.starts_with(" ") && rest.size() > 1)
        state.reason = "it" + rest;
    return state;
}

}  // namespace shared
