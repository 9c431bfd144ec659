#pragma once
// Serves an emulated logger on a local stream socket for the emulator link back-end. One
// client at a time; the server thread owns the sockets and stops when the server is
// destroyed. A disconnect unplugs the logger: the socket is gone for the replug delay, so
// the program sees no logger until it is plugged in again.

#include <atomic>
#include <string>
#include <thread>

#include "platform/core/result.h"
#include "platform/usb/socket_io.h"
#include "tools/loggersim/logger.h"

namespace loggersim {

class SocketServer {
public:
    /// Listens at the path (an old socket file there is replaced) and starts serving.
    static platform::Result<std::unique_ptr<SocketServer>> start(Logger& logger, const std::string& path,
                                                                 int replugDelayMs = 1000);
    ~SocketServer();
    SocketServer(const SocketServer&) = delete;
    SocketServer& operator=(const SocketServer&) = delete;

    const std::string& path() const { return m_path; }

private:
    SocketServer(Logger& logger, std::string path, platform::UniqueFd listener, int replugDelayMs);
    void run(std::stop_token stop);
    /// Serves one client; false when the logger was disconnected.
    bool serve(platform::UniqueFd client, const std::stop_token& stop);

    Logger& m_logger;
    std::string m_path;
    platform::UniqueFd m_listener;
    int m_replugDelayMs;
    std::jthread m_thread;
};

}  // namespace loggersim
