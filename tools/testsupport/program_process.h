#pragma once
// Test support: a program of the suite started as a process, offscreen, on a private install
// folder and settings store, with the message boxes it shows logged on its standard error
// (see platform/ui/message_box.h), so a test sees when a box waits for a user.

#include <functional>
#include <optional>
#include <string>

#include <QProcess>
#include <QProcessEnvironment>

#include "tools/testsupport/ordinary_user.h"

namespace test_support {

/// SQLite's integrity check of a settings store: "ok" when the file is whole, else what is damaged.
std::string settingsIntegrity(const std::string& path);

/// Waits a bounded time, polling every few milliseconds, until `condition` holds.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs);

class ProgramProcess {
public:
    ProgramProcess(std::string program, const std::string& home, const std::string& settings);
    /// Ends the program when it still runs.
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    /// Adds or replaces one variable of the program's environment (before start).
    void setEnv(const QString& name, const QString& value);
    /// Runs the program as that user (before start); its install folder and settings must be
    /// the user's to use (giveToUser).
    void runAs(const OrdinaryUser& user);
    bool start();
    /// Waits until the program's standard error holds `text`; false when it did not come in time.
    bool waitForError(const std::string& text, int timeoutMs = 20000);
    /// Sends SIGTERM; true when the program then ends by itself within `timeoutMs`, with a normal
    /// exit and exit code 0.
    bool terminateAndWait(int timeoutMs);
    /// Waits until the program ends by itself: its exit code, or nothing when it still runs
    /// after `timeoutMs` (or crashed).
    std::optional<int> waitForExit(int timeoutMs);
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    /// The program's process id while it runs.
    qint64 pid() const { return m_process.processId(); }
    /// What the program wrote on standard error so far.
    std::string errorText();

private:
    std::string m_program;
    QProcessEnvironment m_env;
    QProcess m_process;
    std::string m_error;
    std::optional<OrdinaryUser> m_user;
};

}  // namespace test_support
