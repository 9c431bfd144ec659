#include "logpull/download_record.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <sys/stat.h>

#include "logpull/data_file_writer.h"
#include "platform/core/file_stamp.h"
#include "platform/core/file_state.h"
#include "shared/folder_paths.h"
#include "shared/share_answer.h"

namespace logpull {

namespace {

// Between the parts of a step's text: no path or system message holds it.
constexpr char kStepSeparator = '\x1f';

const char* stepWord(DownloadStep::Step step) {
    switch (step) {
    case DownloadStep::Step::Writing: return "writing";
    case DownloadStep::Step::Failed: return "failed";
    case DownloadStep::Step::Named: return "named";
    }
    return "writing";
}

std::optional<std::uint64_t> stepNumber(const std::string& text) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return n;
}

}  // namespace

bool folderReachable(const DownloadStep& step) {
    struct stat info {};
    if (::stat(step.folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    if (shared::unmountedShare(step.folder)) return false;
    return step.device == 0 || static_cast<std::uint64_t>(info.st_dev) == step.device ||
           (!step.mount.empty() && shared::mountPointHolding(step.folder) == step.mount);
}

std::string DownloadStep::toText() const {
    std::string text = stepWord(step);
    for (const std::string& part : {folder, std::to_string(device), std::to_string(inode), boot,
                                    std::to_string(serial), failure, named, mount, loggerReset}) {
        text += kStepSeparator;
        text += part;
    }
    return text;
}

std::optional<DownloadStep> DownloadStep::fromText(const std::string& name, const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, kStepSeparator)) parts.push_back(part);
    if (!text.empty() && text.back() == kStepSeparator) parts.emplace_back();
    // A step kept before the mount point, or the logger's clearing, was kept has none.
    if (parts.size() < 8 || parts.size() > 10) return std::nullopt;
    DownloadStep s;
    if (parts[0] == "writing") {
        s.step = Step::Writing;
    } else if (parts[0] == "failed") {
        s.step = Step::Failed;
    } else if (parts[0] == "named") {
        s.step = Step::Named;
    } else {
        return std::nullopt;
    }
    const auto device = stepNumber(parts[2]);
    const auto inode = stepNumber(parts[3]);
    const auto serial = stepNumber(parts[5]);
    if (!device || !inode || !serial || *serial > 0xFFFF || parts[1].empty()) return std::nullopt;
    s.name = name;
    s.folder = parts[1];
    s.device = *device;
    s.inode = *inode;
    s.boot = parts[4];
    s.serial = static_cast<std::uint16_t>(*serial);
    s.failure = parts[6];
    s.named = parts[7];
    if (parts.size() >= 9) s.mount = parts[8];
    if (parts.size() == 10) s.loggerReset = parts[9];
    return s;
}

std::string computerStart() {
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(in, id);
    return id;
}

std::vector<DownloadStep> readDownloadSteps(const platform::SettingsStore& store) {
    std::vector<DownloadStep> steps;
    for (const auto& [name, text] : store.getAllSettings(kUnfinishedDownloads)) {
        if (auto step = DownloadStep::fromText(name, text)) steps.push_back(std::move(*step));
    }
    return steps;
}

void noteLoggerReset(platform::SettingsStore& store, std::uint16_t serial, const std::string& savedAs) {
    for (DownloadStep step : readDownloadSteps(store)) {
        if (step.serial != serial || !step.loggerReset.empty()) continue;
        step.loggerReset =
            savedAs.empty() ? std::string(kClearedBySending) : std::string(kResetByDownload) + savedAs;
        (void)store.saveString(kUnfinishedDownloads, step.name, step.toText());
    }
}

void forgetDownloadStep(platform::SettingsStore& store, const std::string& name) {
    (void)store.deleteValue(kUnfinishedDownloads, name);
}

DownloadRecord::~DownloadRecord() {
    if (!m_step) return;
    // A hidden file its writer could not remove (its folder failed) keeps its step for the next
    // start; every other way a download ends was said then. A folder on another file system than
    // the file's now (a share dropped, its mount point left) does not show whether it is gone.
    // The look goes off the calling thread: a folder whose share does not answer keeps the step.
    const bool gone = m_step->step == DownloadStep::Step::Named ||
                      shared::askWithin(m_step->folder, [step = *m_step, hidden = m_hidden] {
                          return folderReachable(step) && !platform::hasEntry(hidden);
                      }).value_or(false);
    if (gone) forgetDownloadStep(m_store, m_step->name);
}

void DownloadRecord::writing(const DataFileWriter& file, std::uint16_t serial,
                             const std::optional<platform::FileStamp>& stamp, const std::string& mount) {
    DownloadStep step;
    m_hidden = file.path();
    step.name = m_hidden.substr(m_hidden.find_last_of('/') + 1);
    step.folder = file.folder();
    if (stamp) {
        step.device = stamp->Device;
        step.inode = stamp->Inode;
    }
    step.mount = mount;
    step.boot = computerStart();
    step.serial = serial;
    m_step = std::move(step);
    keep();
}

void DownloadRecord::failed(const std::string& failure) {
    if (!m_step) return;
    m_step->step = DownloadStep::Step::Failed;
    m_step->failure = failure;
    keep();
}

void DownloadRecord::named(const std::string& path) {
    if (!m_step) return;
    m_step->step = DownloadStep::Step::Named;
    m_step->named = path;
    keep();
}

void DownloadRecord::keep() {
    // Only words hang on it: a settings file that does not take it leaves the download as it is.
    (void)m_store.saveString(kUnfinishedDownloads, m_step->name, m_step->toText());
}

}  // namespace logpull
