#pragma once
// The radio server's run from its start-up to its end: one running copy, the settings store,
// the server. Serving comes first: a notice of the start-up (a lock file that cannot be made, a
// settings file that cannot be written) is said once the server serves, in a box that waits for
// nobody; only a failure that ends the program waits for its box. A settings file another
// program holds is waited for: the server starts once it is free.

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "beamhub/radio_server.h"
#include "beamhub/ui/server_messages.h"
#include "platform/core/instance_lock.h"
#include "platform/core/settings_store.h"

namespace beamhub::ui {

/// What the run shows while it waits for a settings file another program holds.
std::string heldSettingsNotice(const std::string& path);

class BeamhubProgram : public QObject {
    Q_OBJECT
public:
    /// `settingsPath` empty: the user's store. `stopWaiting` answers true once the program is
    /// asked to end (a wait for a held store then ends at once).
    BeamhubProgram(std::string settingsPath, std::function<bool()> stopWaiting, bool showBoxes);
    ~BeamhubProgram() override;

    /// Runs the start-up. False when the program ends now (with exitCode()), its message said;
    /// true when it serves, or waits for a held settings file and serves once it is free.
    bool start();
    /// Whether the server serves.
    bool serving() const { return m_server != nullptr; }
    /// The program's exit status once it ends: 1 after a start-up that failed (a car file that
    /// could not be loaded, no multicast socket, no port, no settings), 0 otherwise (a second
    /// copy that leaves the serving one be, an end asked for).
    int exitCode() const { return m_failed ? 1 : 0; }

signals:
    /// The server could not start after a wait for the settings file: the program ends.
    void failed();

private:
    bool openStoreAndServe(bool first);
    bool serve();

    std::string m_settingsPath;
    std::function<bool()> m_stopWaiting;
    MessageReporter m_report;  // boxes that wait for their answer: the program ends after them
    MessageReporter m_notice;  // boxes that wait for nobody
    std::optional<platform::InstanceLock> m_instance;
    std::unique_ptr<platform::SettingsStore> m_store;
    std::unique_ptr<RadioServer> m_server;
    QTimer m_retry;
    bool m_failed = false;
};

}  // namespace beamhub::ui
