/*
 * Receives datagrams on a thread of its own and turns them into events. JoinMulticast binds the
 * socket and starts ReceiveLoop, which passes each non-empty datagram to the channel table and
 * calls the event function that fits the outcome. The thread holds its own reference to State, so
 * socket, table and events outlive the receiver when the thread is detached. stop() ends the loop
 * through a flag and an eventfd.
 */
#include "skyfeed/telem_receiver.h"

#include <atomic>
#include <cstdio>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

#include "platform/net/udp_socket.h"
#include "platform/core/file_util.h"

namespace skyfeed {

namespace {
// The largest UDP payload, reused for every datagram.
constexpr std::size_t kReceiveBufferSize = 65467;
}  // namespace

struct TelemReceiver::State {
    State(platform::net::UdpSocket s, platform::UniqueFd stop, ReceiveEvents e)
        : socket(std::move(s)), stopFd(std::move(stop)), events(std::move(e)) {}
    platform::net::UdpSocket socket;
    platform::UniqueFd stopFd;  // eventfd: readable once stop() was called
    ReceiveEvents events;
    ChannelTable table;
    std::atomic<bool> stopping{false};

    // The place defaults stand on this function too, so a trace names the calling line in
    // ReceiveLoop rather than the TraceLine call below.
    void trace(std::string_view text, const char* file = __builtin_FILE(),
               int line = __builtin_LINE()) const {
        if (events.trace) events.trace(TraceLine(text, file, line));
    }
};

std::string TraceLine(std::string_view text, const char* file, int line) {
    // "a/b.cpp", 12 and "x" give "b.cpp(12) : x"; a path without a slash is kept whole.
    std::string_view name = file;
    if (const auto slash = name.find_last_of('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    std::string out(name);
    out += '(' + std::to_string(line) + ") : ";
    out += text;
    return out;
}

platform::Result<std::unique_ptr<TelemReceiver>> TelemReceiver::create(ReceiveEvents events) {
    auto socket = platform::net::UdpSocket::create();
    if (!socket) return socket.error();
    platform::UniqueFd stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stop) return platform::Status::fail(platform::ErrorCode::Internal, "eventfd failed").error();
    auto state = std::make_shared<State>(std::move(*socket), std::move(stop), std::move(events));
    return std::unique_ptr<TelemReceiver>(new TelemReceiver(std::move(state)));
}

TelemReceiver::~TelemReceiver() { stop(); }

const ChannelTable& TelemReceiver::table() const { return m_state->table; }

void TelemReceiver::stop() {
    // The flag suppresses the event of a datagram being handled; the write wakes a poll that has
    // no timeout. The loop does not read the eventfd, so it stays readable: a second stop() does
    // no harm, and a thread started later ends at its first poll.
    m_state->stopping = true;
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_state->stopFd.get(), &one, sizeof one);
    if (!m_thread.joinable()) return;
    if (m_thread.get_id() == std::this_thread::get_id()) {
        // Released from inside an event: the thread holds the shared state and ends by itself.
        m_thread.detach();
    } else {
        m_thread.join();
    }
}

bool TelemReceiver::JoinMulticast(const std::string& group, std::int32_t port) {
    // Port 70000 becomes 4464, and -1 becomes 65535.
    if (!m_state->socket.bindAny(static_cast<std::uint16_t>(port & 0xFFFF))) return false;
    if (!group.empty() && !m_state->socket.joinGroup(group)) return false;
    if (m_thread.joinable()) return false;
    try {
        m_thread = std::thread([state = m_state] { ReceiveLoop(state); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void TelemReceiver::ReceiveLoop(const std::shared_ptr<State>& state) {
    std::vector<std::uint8_t> buffer(kReceiveBufferSize);
    while (true) {
        pollfd fds[2] = {{state->socket.fd(), POLLIN, 0}, {state->stopFd.get(), POLLIN, 0}};
        const int rc = ::poll(fds, 2, -1);
        if (rc < 0 && errno == EINTR) continue;
        // Stop is tested before the socket, so it wins when both are ready and waiting datagrams
        // are left unread.
        if (rc < 0 || (fds[1].revents & POLLIN) || state->stopping) {
            state->trace("Exiting thread\n");
            return;
        }
        if (!(fds[0].revents & POLLIN)) continue;
        int error = 0;
        auto received = state->socket.receive(buffer, error);
        // An empty datagram is traced like a failed read, and neither ends the loop.
        if (!received || *received == 0) {
            char text[64];
            std::snprintf(text, sizeof text, "Error when reading socket. Error %d\n", error);
            state->trace(text);
            continue;
        }
        // The table is updated before the event is raised, so a sink that reads a channel from
        // inside the event finds the new state.
        auto outcome = state->table.HandleDatagram(std::span(buffer).first(*received));
        // Going back to poll, which the stop signal wakes, keeps one traced exit from the loop.
        if (state->stopping) continue;
        switch (outcome.kind) {
        case DatagramOutcome::Kind::Data:
            state->trace("Firing ChannelData event\n");
            if (state->events.onChannelData) state->events.onChannelData(outcome.values);
            break;
        case DatagramOutcome::Kind::Changed:
            state->trace("Firing ChannelChange event");
            if (state->events.onChannelChange) state->events.onChannelChange(outcome.descriptions);
            break;
        case DatagramOutcome::Kind::Invalid: state->trace("Invalid channel count\n"); break;
        case DatagramOutcome::Kind::Ignored: break;
        }
    }
}

}  // namespace skyfeed
