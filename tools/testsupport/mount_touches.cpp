/*
 * Finds out which mount points a test's work names outside the folders it may use.
 * mountPointsTouchedBesides() runs the current test again under strace, with an environment
 * variable set that makes inTracedRun() true there. In that run a TracedWork object brackets the
 * work by looking up two marker paths. The parent reads the trace, takes the paths named between
 * the markers and reports those that are mount points but neither a given folder nor one of its
 * ancestors. Where strace cannot be used, the result carries the reason for a skip.
 */
#include "tools/testsupport/mount_touches.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

#include "tools/testsupport/case_table.h"
#include "tools/testsupport/scratch_dir.h"

extern char** environ;

namespace test_support {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTracedRun = "QUORVANE_TRACED_RUN";
// Paths no system holds: looked up only to mark the work in the trace.
constexpr const char* kBegins = "/.quorvane-traced-work-begins";
constexpr const char* kEnds = "/.quorvane-traced-work-ends";

// Brings trace paths, mount points and folders to one spelling, so they can be compared as
// strings: "/mnt//data/" becomes "/mnt/data", and "/" stays. It works on the text alone and
// follows no links.
std::string plain(const std::string& path) {
    std::string text = fs::path(path).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// A field of the mount information: "\040" and the like stand for the byte of that octal number.
std::string unescaped(const std::string& field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::isdigit(static_cast<unsigned char>(field[i + 1]))) {
            // For "\040" the digits 040 are octal for 32, a space. The three digits are skipped
            // here and the backslash by the loop's own step.
            text += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

std::set<std::string> mountPoints() {
    std::set<std::string> points;
    std::ifstream in("/proc/self/mountinfo");
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string field;
        // The mount point is the fifth field, so after five reads field holds it: "36 35 98:0 /
        // /mnt/data rw" leaves "/mnt/data".
        for (int i = 0; i < 5 && fields >> field; ++i) {}
        if (!field.empty()) points.insert(plain(unescaped(field)));
    }
    return points;
}

void addWithAncestors(std::set<std::string>& into, const std::string& path) {
    for (fs::path p(plain(path)); !p.empty(); p = p.parent_path()) {
        into.insert(p.string());
        // The parent of "/" is "/" itself, so without this break the loop would not end. "/tmp/a"
        // adds "/tmp/a", "/tmp" and "/".
        if (p == p.root_path()) break;
    }
}

// The quoted texts of a line of strace's output that are absolute paths.
std::vector<std::string> pathsOf(const std::string& line) {
    std::vector<std::string> paths;
    for (std::size_t at = line.find('"'); at != std::string::npos; at = line.find('"', at + 1)) {
        std::string text;
        std::size_t i = at + 1;
        for (; i < line.size() && line[i] != '"'; ++i) {
            // An escaped character is taken as it is, so an escaped quote does not end the text.
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            text += line[i];
        }
        if (text.starts_with('/')) paths.push_back(plain(text));
        // Goes on from the closing quote, so that it is not taken for the opening of the next
        // text.
        at = i;
        if (at >= line.size()) break;
    }
    return paths;
}

// posix_spawn does not search PATH, so the full path is looked up here; an empty result means not
// found.
std::string onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string candidate = dir + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

}  // namespace

bool inTracedRun() {
    const char* value = std::getenv(kTracedRun);
    return value && *value;
}

// The lookup is expected to fail and its result does not matter: the call itself leaves the marker
// path in the trace.
TracedWork::TracedWork() { (void)::access(kBegins, F_OK); }

TracedWork::~TracedWork() { (void)::access(kEnds, F_OK); }

// A test must check inTracedRun() before it calls this. The child runs the same test, and a call
// from there would start a further strace inside the traced run.
MountTouches mountPointsTouchedBesides(const std::vector<std::string>& folders) {
    MountTouches touches;
    const std::string strace = onPath("strace");
    if (strace.empty()) {
        touches.skipped = "strace is not installed";
        return touches;
    }
    // There is a current test only while one runs, so this cannot be called from outside a test.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    ScratchDir scratch;
    const std::string log = (scratch.path() / "trace").string();
    std::error_code ec;
    // Resolved here because in the spawned process /proc/self would stand for strace and not for
    // this test program.
    const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    // -f also follows threads and child processes, %file keeps to calls that take a file name, and
    // -o keeps the trace apart from what the test prints.
    std::vector<std::string> args = {strace,        "-f", "-qq", "-s", "4096", "-e",
                                     "trace=%file", "-o", log,   self, filter};
    // The run under strace writes no report of its own and runs whole, not as a shard.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view var(*e);
        if (var.starts_with("GTEST_OUTPUT=") || var.starts_with("GTEST_SHARD") ||
            var.starts_with("GTEST_TOTAL_SHARDS=") || var.starts_with(kTracedRun))
            continue;
        env.emplace_back(var);
    }
    env.push_back(std::string(kTracedRun) + "=1");
    // Both arrays point into the strings of args and env, which must stay unchanged until the
    // spawn.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // What the run prints is kept beside the trace, for a failure to show.
    const std::string output = (scratch.path() / "output").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must come after the open above, so that standard error joins standard output in the same
    // file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, strace.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        touches.skipped = std::string("strace could not be started: ") + std::strerror(error);
        return touches;
    }
    // Polled, with a deadline far past what the run needs, so a run that hangs fails the test.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    int status = 0;
    pid_t got = 0;
    while ((got = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (got == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "the run under strace did not end";
        return touches;
    }
    // Looked at before the exit status, so that a strace that left no log counts as a skip and not
    // as a failure.
    std::ifstream in(log);
    if (!in) {
        touches.skipped = "strace wrote no trace (it may not trace here)";
        return touches;
    }
    // strace ends with the exit code of the program it traced, so a failed test in the child shows
    // here. The trace is still evaluated afterwards.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ifstream printed(output);
        ADD_FAILURE() << "the run under strace failed:\n"
                      << std::string(std::istreambuf_iterator<char>(printed), {});
    }
    std::set<std::string> own;
    for (const std::string& folder : folders) {
        addWithAncestors(own, folder);
        // The work may name a folder by its resolved path as well. If "/tmp" links to "/data/tmp",
        // then "/data/tmp" and "/data" are allowed too.
        addWithAncestors(own, fs::weakly_canonical(folder, ec).string());
    }
    const std::set<std::string> points = mountPoints();
    bool inWork = false;
    // Stays true once the first marker is seen, so a run that did no traced work cannot pass with
    // an empty list.
    bool marked = false;
    std::set<std::string> others;
    for (std::string line; std::getline(in, line);) {
        if (line.find(kBegins) != std::string::npos) {
            inWork = marked = true;
            continue;
        }
        if (line.find(kEnds) != std::string::npos) {
            inWork = false;
            continue;
        }
        if (!inWork) continue;
        // Only a path equal to a mount point counts: with "/mnt/usb" mounted, a lookup of
        // "/mnt/usb" is reported and one of "/mnt/usb/file" is not.
        for (const std::string& path : pathsOf(line))
            if (points.contains(path) && !own.contains(path)) others.insert(path);
    }
    EXPECT_TRUE(marked) << "the run under strace did no traced work";
    // Coming from a set, the list is sorted and names each mount point once.
    touches.others.assign(others.begin(), others.end());
    return touches;
}

void expectNoOtherMountPointTouched(const std::string& work) {
    const auto touches = mountPointsTouchedBesides({fs::temp_directory_path().string()});
    if (!touches.skipped.empty()) {
        saySkippedCase(work, touches.skipped);
        return;
    }
    EXPECT_EQ(touches.others, std::vector<std::string>{}) << work;
}

}  // namespace test_support
