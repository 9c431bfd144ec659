/*
 * Runs a program under QProcess and follows it through its standard error. The environment and the
 * user are only stored until start() applies them, so later changes do not reach a running
 * program. Error text gathers in m_error, so a search covers everything since the start, even a
 * phrase that arrived in pieces. Two free helpers check a SQLite file and poll a condition.
 */
#include "tools/testsupport/program_process.h"

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <thread>

#include <unistd.h>

namespace test_support {

std::string settingsIntegrity(const std::string& path) {
    sqlite3* opened = nullptr;
    // Without the create flag a missing file is an error, not a new empty database that would pass
    // the check.
    if (sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must still be closed.
        sqlite3_close(opened);
        return "cannot open " + path;
    }
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(opened, sqlite3_close);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &raw, nullptr) != SQLITE_OK) {
        return sqlite3_errmsg(db.get());
    }
    // Declared after db, so it is destroyed first: sqlite3_close refuses a connection that still
    // has a statement.
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> check(raw, sqlite3_finalize);
    std::string report;
    // Damage may come as several rows, joined with "; ". If the first step fails, the report stays
    // empty, which is not "ok" either.
    while (sqlite3_step(check.get()) == SQLITE_ROW) {
        if (!report.empty()) report += "; ";
        report += reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    }
    return report;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The condition may have come true during the last sleep, so it is asked once more. A time-out
    // of 0 thus still checks once.
    return condition();
}

ProgramProcess::ProgramProcess(std::string program, const std::string& home, const std::string& settings)
    : m_program(std::move(program)), m_env(QProcessEnvironment::systemEnvironment()) {
    m_env.insert("QT_QPA_PLATFORM", "offscreen");
    m_env.insert("QUORVANE_HOME", QString::fromStdString(home));
    m_env.insert("QUORVANE_SETTINGS", QString::fromStdString(settings));
    m_env.insert("QT_LOGGING_RULES", "quorvane.messagebox.info=true");
    m_env.remove("QUORVANE_MESSAGE_LOG");
}

ProgramProcess::~ProgramProcess() {
    if (!running()) return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

void ProgramProcess::setEnv(const QString& name, const QString& value) { m_env.insert(name, value); }

void ProgramProcess::runAs(const OrdinaryUser& user) { m_user = user; }

bool ProgramProcess::start() {
    m_process.setProcessEnvironment(m_env);
    if (m_user) {
        const OrdinaryUser user = *m_user;
        // Runs in the child before the program is loaded, with the user captured by value. Exit
        // code 126 means the switch failed.
        m_process.setChildProcessModifier([user] {
            if (!becomeUser(user)) ::_exit(126);
        });
    }
    m_process.start(QString::fromStdString(m_program), {});
    return m_process.waitForStarted(10000);
}

std::string ProgramProcess::errorText() {
    m_error += m_process.readAllStandardError().toStdString();
    return m_error;
}

bool ProgramProcess::waitForError(const std::string& text, int timeoutMs) {
    return waitUntil(
        [&] {
            // QProcess takes in output here without a running event loop. The result is ignored
            // because the text itself is searched.
            m_process.waitForReadyRead(20);
            return errorText().find(text) != std::string::npos;
        },
        timeoutMs);
}

bool ProgramProcess::terminateAndWait(int timeoutMs) {
    m_process.terminate();
    if (!m_process.waitForFinished(timeoutMs)) return false;
    errorText();
    // A program that SIGTERM kills outright, having no handler for it, counts as a crash and gives
    // false.
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

std::optional<int> ProgramProcess::waitForExit(int timeoutMs) {
    if (!m_process.waitForFinished(timeoutMs)) return std::nullopt;
    errorText();
    // After a crash the exit code means nothing, so none is given.
    if (m_process.exitStatus() != QProcess::NormalExit) return std::nullopt;
    return m_process.exitCode();
}

}  // namespace test_support
