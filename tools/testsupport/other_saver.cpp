/*
 * Starts OTHER_SAVER_PROGRAM on the paths and gathers its standard error through a pipe. One loop
 * alternates emptying the pipe with a waitpid that does not block, until the child ends or the
 * deadline passes and it is killed. The count of waits is then read out of the gathered text.
 */
#include "tools/testsupport/other_saver.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace test_support {

OtherSave otherProgramReadsAndSaves(const std::vector<std::string>& paths,
                                    std::chrono::milliseconds deadline) {
    OtherSave result;
    int err[2];
    if (::pipe2(err, O_CLOEXEC) != 0) return result;
    std::vector<std::string> args{OTHER_SAVER_PROGRAM};
    args.insert(args.end(), paths.begin(), paths.end());
    // Built before the fork, so the child has nothing left to allocate. The pointers lead into
    // args, which must stay unchanged until execv.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(err[1], STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(err[1]);
    ::fcntl(err[0], F_SETFL, O_NONBLOCK);
    // Stops at the end of the text or when the pipe is empty for now. Without it in the loop, a
    // child that filled the pipe would never end.
    const auto drain = [&] {
        char buffer[512];
        ssize_t n = 0;
        while ((n = ::read(err[0], buffer, sizeof buffer)) > 0)
            result.said.append(buffer, static_cast<std::size_t>(n));
    };
    int status = 0;
    for (;;) {
        drain();
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (std::chrono::steady_clock::now() - start > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            result.took = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            drain();
            ::close(err[0]);
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    result.took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // Picks up what the child wrote between the last round's read and its end.
    drain();
    ::close(err[0]);
    result.ended = true;
    // The last match counts, since an earlier message may hold the same word in a path. Skipping
    // its 7 characters, "waited 3: nanosleep 3" gives 3, as atol stops at the colon.
    if (const auto at = result.said.rfind("waited "); at != std::string::npos)
        result.waited = std::atol(result.said.c_str() + at + 7);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace test_support
