#include "pipewell/listener_thread.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>

#include "pipewell/link_message.h"
#include "pipewell/link_receive_buffer.h"
#include "platform/core/cp1252.h"
#include "platform/net/socket_errors.h"

namespace pipewell {

namespace {

using Clock = std::chrono::steady_clock;
namespace net = platform::net;

// How long the rest of a message may take to arrive once its header is in.
constexpr std::chrono::milliseconds kRemainderDeadline{2000};

enum class Wake { Stop, Ready, Timeout, Failed };

// Waits for fd to become readable or the stop event to be set (stop wins when both are).
Wake waitReadable(int fd, int stopFd, std::optional<Clock::time_point> deadline, int& error) {
    for (;;) {
        int timeoutMs = -1;
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0) return Wake::Timeout;
            timeoutMs = static_cast<int>(left);
        }
        std::array<pollfd, 2> fds{pollfd{stopFd, POLLIN, 0}, pollfd{fd, POLLIN, 0}};
        const int r = ::poll(fds.data(), fds.size(), timeoutMs);
        if (r < 0) {
            if (errno == EINTR) continue;
            error = net::lastSocketError();
            return Wake::Failed;
        }
        if (r == 0) continue;  // the deadline check above decides
        if (fds[0].revents != 0) return Wake::Stop;
        return Wake::Ready;
    }
}

enum class Read { Done, Ended, Failed, Timeout, Stop };

bool transientAcceptError(int err) {
    switch (err) {
    case EAGAIN:
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
    case EPERM:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH: return true;
    default: return false;
    }
}

platform::UniqueFd openListeningSocket(std::uint16_t port) {
    platform::UniqueFd sock(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP));
    if (!sock) return {};
    const int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::setsockopt(sock.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(sock.get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(sock.get(), SOMAXCONN) != 0) {
        return {};
    }
    return sock;
}

// One listening session: the listening socket, the client in hand and the bytes taken from it.
class Session {
public:
    Session(ListenerShared& shared, platform::UniqueFd listener)
        : m_shared(shared), m_stopFd(shared.stopEvent.get()), m_listener(std::move(listener)) {}

    void run() {
        // The stop wins over a client's data: it is looked at before each client and each
        // message, also while later messages already wait on the connection or in the buffer.
        while (!m_shared.stopRequested()) {
            const bool keepGoing = m_client ? serveMessage() : acceptClient();
            if (!keepGoing) break;
        }
        dropClient();
    }

private:
    // Waits for the next client; false when the thread must end.
    bool acceptClient() {
        int error = 0;
        if (waitReadable(m_listener.get(), m_stopFd, std::nullopt, error) != Wake::Ready) return false;
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        platform::UniqueFd client(::accept4(m_listener.get(), reinterpret_cast<sockaddr*>(&peer), &len,
                                            SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!client) return transientAcceptError(errno);
        std::array<char, INET_ADDRSTRLEN> text{};
        ::inet_ntop(AF_INET, &peer.sin_addr, text.data(), text.size());
        m_client = std::move(client);
        m_shared.connected = true;
        const std::string address(text.data());
        raise([&](_IZaqDataListenerEvents& sink) { sink.OnConnectionAccepted(address); });
        return true;
    }

    // Hands over the next message of the client in hand, from the bytes waiting or once it has
    // come; false when the thread must end.
    bool serveMessage() {
        int error = 0;
        MessageCut cut = m_received.next();
        if (cut.state == MessageCut::State::NeedHeader) {
            // The header may come in pieces and take its time: the client is idle until it is in.
            const Read got = receiveUntil(MessageCut::State::NeedHeader, std::nullopt, error);
            if (got != Read::Done) return endConnection(got, error);
            cut = m_received.next();
        }
        if (cut.state == MessageCut::State::OutOfLimits) return closeClient(net::kWsaEinval);
        if (cut.state == MessageCut::State::NeedBody) {
            const Read got =
                receiveUntil(MessageCut::State::NeedBody, Clock::now() + kRemainderDeadline, error);
            if (got != Read::Done) return endConnection(got, error);
            cut = m_received.next();
        }

        const auto message = m_received.take(cut);
        const auto tagSize = static_cast<std::size_t>(cut.header.tagLength);
        const auto tag = tagOfField(message.subspan(LinkHeader::kSize, tagSize));
        if (!tag) return closeClient(net::kWsaEinval);
        const std::string tagText = platform::toUtf8(*tag);
        const auto data = message.subspan(LinkHeader::kSize + tagSize);
        raise([&](_IZaqDataListenerEvents& sink) { sink.OnDataReceived(data, tagText); });
        return true;
    }

    // Reads whatever waits on the non-blocking client socket into the buffer until the next
    // message has left `state`, waking on its data and on the stop event; error holds the
    // socket error number of a failed read.
    Read receiveUntil(MessageCut::State state, std::optional<Clock::time_point> deadline, int& error) {
        while (m_received.next().state == state) {
            const auto room = m_received.room();
            const ssize_t n = ::recv(m_client.get(), room.data(), room.size(), 0);
            if (n > 0) {
                m_received.received(static_cast<std::size_t>(n));
                continue;
            }
            if (n == 0) return Read::Ended;
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                error = net::lastSocketError();
                return error == net::kWsaEconnreset ? Read::Ended : Read::Failed;
            }
            switch (waitReadable(m_client.get(), m_stopFd, deadline, error)) {
            case Wake::Stop: return Read::Stop;
            case Wake::Timeout: error = net::kWsaEwouldblock; return Read::Timeout;
            case Wake::Failed: return Read::Failed;
            case Wake::Ready: break;
            }
        }
        return Read::Done;
    }

    bool endConnection(Read got, int error) {
        switch (got) {
        case Read::Stop: return false;
        case Read::Ended: return closeClient(net::kWsaEconnreset);
        default: return closeClient(error);
        }
    }

    // Ends the client's connection and tells the sinks why; the listener goes on.
    bool closeClient(int reasonCode) {
        dropClient();
        const std::string reason = net::socketErrorReason(reasonCode);
        raise([&](_IZaqDataListenerEvents& sink) { sink.OnConnectionClosed(reason, reasonCode); });
        return true;
    }

    // Connected is cleared first, so a client that sees its connection end never finds the
    // listener still connected.
    void dropClient() {
        m_shared.connected = false;
        m_client.reset();
        m_received.clear();
    }

    // Raises one event to every sink; a sink's failure, even a thrown one, is not looked at.
    template <class Call>
    void raise(Call&& call) {
        m_shared.sinks->raise([&](_IZaqDataListenerEvents& sink) {
            try {
                call(sink);
            } catch (...) {}
        });
    }

    ListenerShared& m_shared;
    int m_stopFd;
    platform::UniqueFd m_listener;
    platform::UniqueFd m_client;
    LinkReceiveBuffer m_received;  // taken from the client in hand, not handed over yet
};

}  // namespace

void ListenerShared::signalStop() {
    stopSet = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(stopEvent.get(), &one, sizeof one);
}

void ListenerShared::resetStop() {
    std::uint64_t value = 0;
    [[maybe_unused]] const auto n = ::read(stopEvent.get(), &value, sizeof value);
    stopSet = false;
}

bool ListenerShared::waitDone(int timeoutMs) {
    std::unique_lock lock(doneMutex);
    return doneChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return threadDone; });
}

void runListeningThread(std::shared_ptr<ListenerShared> shared, std::uint16_t port) {
    try {
        if (platform::UniqueFd listener = openListeningSocket(port)) {
            Session session(*shared, std::move(listener));
            session.run();
        }
    } catch (...) {
        // Out of memory in the thread: it ends like any other failure of the listener.
    }
    shared->connected = false;
    shared->running = false;
    std::lock_guard lock(shared->doneMutex);
    shared->threadDone = true;
    shared->doneChanged.notify_all();
}

}  // namespace pipewell
