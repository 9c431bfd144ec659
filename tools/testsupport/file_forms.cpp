#include "tools/testsupport/file_forms.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>

#include "tools/testsupport/case_table.h"
#include "tools/testsupport/ordinary_user.h"
#include "tools/testsupport/scratch_dir.h"

namespace test_support {

namespace fs = std::filesystem;

namespace {

void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void clear(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(path, ec))) fs::permissions(path, fs::perms::owner_all, ec);
    fs::remove_all(path, ec);
}

}  // namespace

std::vector<FileFormCase> unusableFileForms() {
    return {{"empty", FileForm::Empty},          {"cut short", FileForm::CutShort},
            {"garbage", FileForm::Garbage},      {"a folder", FileForm::Folder},
            {"a FIFO", FileForm::Fifo},          {"a link to nothing", FileForm::LinkToNothing},
            {"unreadable", FileForm::Unreadable}};
}

std::vector<ReadFormCase> readForms() {
    return {{"nothing changed", ReadForm::NothingChanged},
            {"changed since read", ReadForm::ChangedSinceRead},
            {"more than the reader keeps", ReadForm::MoreThanKept},
            {"no heading", ReadForm::NoHeading}};
}

std::string readFormTag(ReadForm form) {
    switch (form) {
    case ReadForm::NothingChanged: return "NothingChanged";
    case ReadForm::ChangedSinceRead: return "ChangedSinceRead";
    case ReadForm::MoreThanKept: return "MoreThanKept";
    case ReadForm::NoHeading: return "NoHeading";
    }
    return "Unknown";
}

std::string readFormRowName(const char* file, ReadForm form, EditorStep step, bool edit) {
    const char* steps[] = {"OK", "Save", "Close"};
    return std::string(file) + "_" + readFormTag(form) + "_" + steps[static_cast<int>(step)] +
           (edit ? "_Edit" : "_NoEdit");
}

void saveMeanwhile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    const fs::path target = fs::is_symlink(path) ? fs::canonical(path) : path;
    const fs::path temporary = target.string() + ".meanwhile";
    std::error_code ignored;
    const auto before = fs::last_write_time(target, ignored);
    writeBytes(temporary, bytes);
    fs::rename(temporary, target);
    if (!ignored) fs::last_write_time(target, before + std::chrono::seconds(2), ignored);
}

std::optional<std::string> makeFileForm(const fs::path& path, FileForm form,
                                        const std::vector<std::uint8_t>& good) {
    clear(path);
    switch (form) {
    case FileForm::Missing: return std::nullopt;
    case FileForm::Empty: writeBytes(path, {}); return std::nullopt;
    case FileForm::CutShort:
        writeBytes(
            path, std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
        return std::nullopt;
    case FileForm::Garbage: {
        std::vector<std::uint8_t> bytes(std::max<std::size_t>(good.size(), 64));
        std::uint32_t x = 0x9E3779B9u;
        for (auto& b : bytes) {
            x = x * 1664525u + 1013904223u;
            b = static_cast<std::uint8_t>(x >> 24);
        }
        writeBytes(path, bytes);
        return std::nullopt;
    }
    case FileForm::Folder: fs::create_directory(path); return std::nullopt;
    case FileForm::Fifo:
        if (::mkfifo(path.c_str(), 0644) != 0) return std::string("a FIFO cannot be made here");
        return std::nullopt;
    case FileForm::LinkToNothing:
        fs::create_symlink("/nonexistent-share/quorvane/" + path.filename().string(), path);
        return std::nullopt;
    case FileForm::Unreadable:
        writeBytes(path, good);
        if (::chmod(path.c_str(), 0200) != 0) return std::string("the file cannot be made here");
        if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0) {
            restoreFile(path, good);
            return std::string("this user reads any file (root)");
        }
        return std::nullopt;
    }
    return std::nullopt;
}

MadeFileForm::MadeFileForm(const fs::path& path, const FileFormCase& form,
                           const std::vector<std::uint8_t>& good, const std::vector<fs::path>& alsoGiven) {
    std::optional<std::string> why = makeFileForm(path, form.form, good);
    if (why && ::geteuid() == 0) {
        const auto user = ordinaryUser();
        const auto folders = ScratchDir::ofThisProcess();
        const bool inScratch = std::any_of(folders.begin(), folders.end(), [&](const fs::path& folder) {
            const auto inside = fs::weakly_canonical(path).lexically_relative(fs::weakly_canonical(folder));
            return !inside.empty() && *inside.begin() != "..";
        });
        if (!user) {
            *why += "; there is no ordinary user to run as";
        } else if (!inScratch) {
            *why += "; the file is in no scratch folder to give to the ordinary user";
        } else {
            for (const auto& folder : folders) giveToUser(folder, *user);
            for (const auto& other : alsoGiven) giveToUser(other, *user);
            m_user = std::make_unique<ActingAsUser>(*user);
            if (!m_user->acting()) {
                *why += "; this process could not act as the ordinary user";
            } else if (auto still = makeFileForm(path, form.form, good)) {
                *why += "; as the ordinary user: " + *still;
            } else {
                why.reset();
            }
            if (why) m_user.reset();
        }
    }
    if (why) saySkippedCase(form.name, *why);
    m_made = !why;
}

MadeFileForm::~MadeFileForm() = default;

std::unique_ptr<ActingAsUser> actAsOrdinaryUser(std::string& whyNot, const std::vector<fs::path>& alsoGiven) {
    const auto user = ordinaryUser();
    if (!user) {
        whyNot = "there is no ordinary user to run as";
        return nullptr;
    }
    if (::geteuid() == 0) {
        for (const auto& folder : ScratchDir::ofThisProcess()) giveToUser(folder, *user);
        for (const auto& other : alsoGiven) giveToUser(other, *user);
    }
    auto acting = std::make_unique<ActingAsUser>(*user);
    if (!acting->acting()) {
        whyNot = "this process could not act as the ordinary user";
        return nullptr;
    }
    return acting;
}

void restoreFile(const fs::path& path, const std::vector<std::uint8_t>& good) {
    clear(path);
    writeBytes(path, good);
}

FolderSnapshot snapshotFolder(const fs::path& folder) {
    FolderSnapshot snapshot;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string name = fs::relative(p, folder).string();
        const auto status = fs::symlink_status(p);
        if (fs::is_symlink(status)) {
            snapshot[name] = "link to " + fs::read_symlink(p).string();
        } else if (fs::is_regular_file(status)) {
            std::ifstream in(p, std::ios::binary);
            if (!in) {
                snapshot[name] = "unreadable file of " + std::to_string(fs::file_size(p, ec)) + " bytes";
            } else {
                snapshot[name] = "file: " + std::string(std::istreambuf_iterator<char>(in), {});
            }
        } else if (fs::is_directory(status)) {
            snapshot[name] = "folder";
        } else if (fs::is_fifo(status)) {
            snapshot[name] = "fifo";
        } else {
            snapshot[name] = "other";
        }
    }
    return snapshot;
}

std::string snapshotDifference(const FolderSnapshot& before, const FolderSnapshot& after) {
    std::string out;
    for (const auto& [name, what] : before) {
        const auto found = after.find(name);
        if (found == after.end())
            out += name + " was removed\n";
        else if (found->second != what)
            out += name + " was changed\n";
    }
    for (const auto& [name, what] : after)
        if (!before.count(name)) out += name + " was added\n";
    return out;
}

}  // namespace test_support
