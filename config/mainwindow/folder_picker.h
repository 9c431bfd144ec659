#pragma once
// The rule of the folder chooser's OK: an existing folder is taken as it is; a missing one
// is created, every missing level from the left, when the user agrees. The folder is looked at
// and made off the window's thread, within a bound: a share that does not answer is said and
// nothing is taken.

#include <functional>
#include <string>
#include <string_view>

namespace config {

/// The chosen folder for a typed path (right-trimmed): the path when it is a folder or when
/// `agreeToCreate` answers yes and the folders could be made; empty otherwise. A folder that
/// cannot be made is reported through `failed` with its reason; a folder on a share that does not
/// answer the look or the make in time, through `notAnswering` with the sentence naming the folder
/// and the share.
std::string pickerResultForOk(std::string_view typedPath, const std::function<bool()>& agreeToCreate,
                              const std::function<void(const std::string&)>& failed,
                              const std::function<void(const std::string&)>& notAnswering);

}  // namespace config
