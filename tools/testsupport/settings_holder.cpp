/*
 * Starts a helper process with a pipe on its standard input and output, and reads its output until
 * it reports that it holds the store. The open input pipe keeps the hold: release() closes it,
 * then waits for the process and kills it if it stays.
 */
#include "tools/testsupport/settings_holder.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

extern char** environ;

namespace test_support {

SettingsHolder::SettingsHolder(const std::string& storePath, Hold hold) {
    int input[2];
    int output[2];
    // With O_CLOEXEC the child keeps only the two ends copied onto its standard streams. A
    // leftover write end of its own input would keep that input from ever ending.
    if (::pipe2(input, O_CLOEXEC) != 0) return;
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    std::string program = SETTINGS_HOLDER_PROGRAM;
    std::string path = storePath;
    std::string everything = "everything";
    char* argv[] = {program.data(), path.data(), hold == Hold::Everything ? everything.data() : nullptr,
                    nullptr};
    const int spawned = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    m_input = input[1];
    if (spawned != 0) m_pid = -1;
    // "held" within ten seconds, or it failed.
    std::string said;
    pollfd ready{output[0], POLLIN, 0};
    while (m_pid > 0 && said.find('\n') == std::string::npos && ::poll(&ready, 1, 10000) > 0) {
        char buffer[64];
        const ssize_t n = ::read(output[0], buffer, sizeof buffer);
        if (n <= 0) break;
        said.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(output[0]);
    // Without the exact line nothing counts as held, but a started process keeps its m_pid so that
    // release() still reaps it.
    m_held = said == "held\n";
}

SettingsHolder::~SettingsHolder() { release(); }

void SettingsHolder::release() {
    if (m_input >= 0) ::close(m_input);
    m_input = -1;
    if (m_pid <= 0) return;
    int status = 0;
    // 500 waits of 10 ms give about five seconds. Once the child is reaped here, the next waitpid
    // returns -1 rather than 0, so the kill is skipped.
    for (int i = 0; i < 500 && ::waitpid(m_pid, &status, WNOHANG) == 0; ++i) ::usleep(10000);
    if (::waitpid(m_pid, &status, WNOHANG) == 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
    m_held = false;
}

}  // namespace test_support
