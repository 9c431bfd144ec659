/*
 * Words what is said about a silent share and tracks the file writes still running. Begin hands
 * out a token whose last release removes the file's entry, so pending can tell from the map alone
 * whether an earlier write has ended. The map is shared with the writing threads and touched only
 * under gMutex.
 */
#include "logpull/setup_within.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace logpull {

namespace {

std::mutex gMutex;
// The writes running now, by file; each entry goes when its write ends.
std::map<std::string, std::weak_ptr<void>> gRunning;

}  // namespace

std::string folderOf(std::string_view file) {
    const std::string folder = std::filesystem::path(file).parent_path().string();
    return folder.empty() ? "." : folder;
}

std::string setupNotAnswering(std::string_view folderWords, std::string_view folder) {
    return shared::cannotBeReached(folderWords, folder, shared::notAnsweringWords(folder));
}

std::string mayYetBeWritten(std::string_view fileWords, std::string_view file) {
    return std::string(fileWords) + " " + std::string(file) +
           " may yet be written when the share answers again.";
}

bool setupFolderWaiting(std::string_view folder) {
    return platform::stillWaiting(shared::fileSystemHoldingText(platform::mapWindowsPath(folder)).point);
}

bool SetupWriteGate::pending(const std::string& file) {
    const std::lock_guard lock(gMutex);
    const auto found = gRunning.find(file);
    if (found == gRunning.end()) return false;
    // The token's count drops to zero before its deleter gets the lock, so an ended write may
    // still have its entry here.
    if (found->second.expired()) {
        gRunning.erase(found);
        return false;
    }
    return true;
}

std::shared_ptr<void> SetupWriteGate::begin(const std::string& file) {
    // The entry is taken away when the write's worker lets the token go, on its thread.
    auto token = std::shared_ptr<void>(new int(0), [file](void* p) {
        delete static_cast<int*>(p);
        const std::lock_guard lock(gMutex);
        const auto found = gRunning.find(file);
        // A later begin for the same file may have put its own live token here, and that entry has
        // to stay.
        if (found != gRunning.end() && found->second.expired()) gRunning.erase(found);
    });
    const std::lock_guard lock(gMutex);
    gRunning[file] = token;
    return token;
}

}  // namespace logpull
