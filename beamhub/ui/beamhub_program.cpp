#include "beamhub/ui/beamhub_program.h"

#include <utility>

#include "platform/core/write_journal.h"

namespace beamhub::ui {
namespace {

// How often a settings file another program holds is tried again.
constexpr int kRetryMs = 1000;

}  // namespace

std::string heldSettingsNotice(const std::string& path) {
    return "The settings file " + path +
           " is held by another program. The server reads its settings and starts serving as soon "
           "as the file is free.";
}

BeamhubProgram::BeamhubProgram(std::string settingsPath, std::function<bool()> stopWaiting, bool showBoxes)
    : m_settingsPath(std::move(settingsPath)), m_stopWaiting(std::move(stopWaiting)),
      m_report(MakeMessageReporter(*this, showBoxes)),
      m_notice(MakeMessageReporter(*this, showBoxes, ReportKind::Notice)) {
    // A file put back after a save that did not finish is said as any notice: on standard error
    // and in the message log of an unattended run.
    platform::setPutBackHandler([notice = m_notice](const std::string& text) { notice(text); });
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (m_stopWaiting && m_stopWaiting()) return;
        if (!openStoreAndServe(false)) emit failed();
    });
}

BeamhubProgram::~BeamhubProgram() {
    if (m_server) m_server->stop();
    platform::setPutBackHandler({});
}

bool BeamhubProgram::start() {
    m_instance.emplace(platform::acquireInstanceLock("beamhub"));
    if (m_instance->anotherInstance()) {
        m_report(kAnotherInstance);
        return false;
    }
    return openStoreAndServe(true);
}

bool BeamhubProgram::openStoreAndServe(bool first) {
    auto store = platform::SettingsStore::open(m_settingsPath, m_stopWaiting);
    if (!store) {
        m_retry.stop();
        m_failed = true;
        m_report(store.message());
        m_report(kSetupMulticastFailed);
        return false;
    }
    // Asked to end while it waited for a held settings file: nothing more is set up or said.
    if (m_stopWaiting && m_stopWaiting()) return false;
    if ((*store)->startedOnDefaults()) {
        // The server has no defaults of its own to start on: it waits, and says so once. The
        // store's own words on the held file would speak of a run on the defaults: not said.
        if (first) m_notice(heldSettingsNotice((*store)->path()));
        if (!m_retry.isActive()) m_retry.start();
        return true;
    }
    m_retry.stop();
    m_store = std::move(*store);
    return serve();
}

bool BeamhubProgram::serve() {
    auto server = RadioServer::Start(*m_store, m_report, m_notice);
    if (!server) {
        m_failed = true;
        return false;
    }
    m_server = std::move(*server);
    m_server->startReceiving();
    // Serving first, then what the start-up met: boxes that wait for nobody.
    if (!m_instance->problem().empty()) m_notice(m_instance->problem());
    m_store->setProblemHandler([notice = m_notice](const std::string& text) { notice(text); });
    return true;
}

}  // namespace beamhub::ui
