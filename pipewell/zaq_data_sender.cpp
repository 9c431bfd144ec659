#include "pipewell/zaq_data_sender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>

#include "pipewell/link_message.h"
#include "platform/core/cp1252.h"
#include "platform/net/socket_errors.h"

namespace pipewell {

using platform::com::E_POINTER;
using platform::com::S_OK;
using platform::com::VARIANT_FALSE;
using platform::com::VARIANT_TRUE;

namespace {

constexpr std::size_t kLastErrorCapacity = 1023;

std::string_view upToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

HRESULT CZaqDataSender::fail(VARIANT_BOOL* retval, std::string text) {
    if (text.size() > kLastErrorCapacity) text.resize(kLastErrorCapacity);
    m_lastError = std::move(text);
    *retval = VARIANT_FALSE;
    return S_OK;
}

HRESULT CZaqDataSender::failAndClose(VARIANT_BOOL* retval) {
    const int code = platform::net::lastSocketError();
    m_socket.reset();
    return fail(retval, platform::net::socketErrorText(code));
}

HRESULT CZaqDataSender::Connect(std::string_view ipaddress, std::int32_t port, VARIANT_BOOL* retval) {
    if (!retval) return E_POINTER;
    if (m_socket) return fail(retval, kAlreadyConnected);

    // Only a dotted-decimal IPv4 address is taken; anything else is refused before a
    // socket is made, with the text the system gives for an address it cannot use.
    const std::string address = platform::fromUtf8(upToNul(ipaddress));
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<std::uint16_t>(port));
    if (inet_pton(AF_INET, address.c_str(), &peer.sin_addr) != 1) {
        return fail(retval, platform::net::socketErrorText(platform::net::kWsaEaddrnotavail));
    }

    platform::UniqueFd sock(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP));
    if (!sock) return fail(retval, platform::net::socketErrorText(platform::net::lastSocketError()));
    if (::connect(sock.get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        return fail(retval, platform::net::socketErrorText(platform::net::lastSocketError()));
    }
    // Each message leaves in one send, whole: holding a message back until the peer acknowledges
    // the last one (which the peer's stack delays for up to 40 ms, waiting for more to answer)
    // would stall every message that follows another. The bytes on the wire are the same.
    const int noDelay = 1;
    ::setsockopt(sock.get(), IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    m_socket = std::move(sock);
    *retval = VARIANT_TRUE;
    return S_OK;
}

HRESULT CZaqDataSender::get_IsConnected(VARIANT_BOOL* pVal) {
    if (!pVal) return E_POINTER;
    if (!m_socket) {
        *pVal = VARIANT_FALSE;
        return S_OK;
    }
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    if (::getpeername(m_socket.get(), reinterpret_cast<sockaddr*>(&peer), &len) != 0)
        return failAndClose(pVal);
    *pVal = VARIANT_TRUE;
    return S_OK;
}

HRESULT CZaqDataSender::SendData(std::span<const std::uint8_t> data, std::string_view tag,
                                 VARIANT_BOOL* retval) {
    if (!retval) return E_POINTER;
    if (!m_socket) return fail(retval, kConnectionClosed);

    // Nothing is sent that a listener must reject; the connection stays open.
    const std::string tag8bit = platform::fromUtf8(upToNul(tag));
    if (tag8bit.size() + 1 > static_cast<std::size_t>(kMaxTagLength)) return fail(retval, kTagTooLong);
    if (data.size() > static_cast<std::size_t>(kMaxDataLength)) return fail(retval, kDataTooLong);
    if (data.empty()) return fail(retval, kDataEmpty);

    const std::vector<std::uint8_t> message = encodeLinkMessage(tag8bit, data);
    std::size_t sent = 0;
    while (sent < message.size()) {
        const ssize_t n = ::send(m_socket.get(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failAndClose(retval);
        }
        sent += static_cast<std::size_t>(n);
    }
    *retval = VARIANT_TRUE;
    return S_OK;
}

HRESULT CZaqDataSender::CloseConnection(VARIANT_BOOL* retval) {
    if (!retval) return E_POINTER;
    if (!m_socket) return fail(retval, kAlreadyDisconnected);
    m_socket.reset();
    *retval = VARIANT_TRUE;
    return S_OK;
}

HRESULT CZaqDataSender::get_LastError(std::string* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = m_lastError;
    return S_OK;
}

}  // namespace pipewell
