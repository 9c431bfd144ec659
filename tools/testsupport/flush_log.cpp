/*
 * Tells what a started program flushed or changed on disk. environment() gives it the variables
 * that load the noting library and name the log, flushes() reads that log back, and
 * whatAnIdleProgramDid() compares log and file stamps across an idle spell.
 */
#include "tools/testsupport/flush_log.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/core/file_stamp.h"

namespace test_support {

std::vector<std::pair<std::string, std::string>> FlushLog::environment() const {
    std::string preload = FLUSH_LOG_PRELOAD;
    // Libraries already preloaded are kept after ours, parted by a colon.
    if (const char* other = std::getenv("LD_PRELOAD"); other && *other) preload += std::string(":") + other;
    return {{"LD_PRELOAD", preload}, {"QUORVANE_FLUSH_LOG", m_path}};
}

std::vector<std::string> FlushLog::flushes() const {
    std::vector<std::string> lines;
    // Before the first flush there is no file, and the list stays empty.
    std::ifstream in(m_path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string whatAnIdleProgramDid(const FlushLog& log, const std::vector<std::string>& files) {
    std::vector<std::optional<platform::FileStamp>> before;
    for (const std::string& file : files) before.push_back(platform::fileStampOf(file));
    // Earlier flushes are not blamed: with 3 lines before and 5 after, only the last two are
    // reported.
    const std::size_t flushed = log.flushes().size();
    std::this_thread::sleep_for(kIdleSpell);
    std::string did;
    const auto now = log.flushes();
    for (std::size_t i = flushed; i < now.size(); ++i) did += "flushed: " + now[i] + "\n";
    for (std::size_t i = 0; i < files.size(); ++i)
        if (platform::fileStampOf(files[i]) != before[i]) did += "changed: " + files[i] + "\n";
    return did;
}

}  // namespace test_support
