/*
 * Translates errno values into Windows Sockets numbers and those numbers into message texts, using
 * two constant tables searched from the top. The errno of a failed call goes through
 * socketErrorFromErrno, directly or by way of lastSocketError, and the number it yields can be
 * given to socketErrorText or socketErrorReason. An errno value with no row passes through the
 * first step as it is and gets the C library's text in the second.
 */
#include "platform/net/socket_errors.h"

#include <cerrno>
#include <cstring>

namespace platform::net {

namespace {

// One row from errno value to socket number. Several rows may share a code, so the mapping can't
// be reversed: 10013 may have come from EACCES or EPERM.
struct ErrnoMapping {
    int err;
    int code;
};

// The first matching row wins, so a second row for the same errno value would never be reached.
// Where Windows Sockets has one number for two conditions, both rows carry it: EMFILE and ENFILE
// give 10024, ENOBUFS and ENOMEM give 10055.
constexpr ErrnoMapping kErrnoMap[] = {
    {EINTR, kWsaEintr},
    {EBADF, kWsaEbadf},
    {EACCES, kWsaEacces},
    {EPERM, kWsaEacces},
    {EFAULT, kWsaEfault},
    {EINVAL, kWsaEinval},
    {EMFILE, kWsaEmfile},
    {ENFILE, kWsaEmfile},
    {EAGAIN, kWsaEwouldblock},
    {EINPROGRESS, kWsaEinprogress},
    {EALREADY, kWsaEalready},
    {ENOTSOCK, kWsaEnotsock},
    {EDESTADDRREQ, kWsaEdestaddrreq},
    {EMSGSIZE, kWsaEmsgsize},
    {EPROTOTYPE, kWsaEprototype},
    {ENOPROTOOPT, kWsaEnoprotoopt},
    {EPROTONOSUPPORT, kWsaEprotonosupport},
    {EOPNOTSUPP, kWsaEopnotsupp},
    {EAFNOSUPPORT, kWsaEafnosupport},
    {EADDRINUSE, kWsaEaddrinuse},
    {EADDRNOTAVAIL, kWsaEaddrnotavail},
    {ENETDOWN, kWsaEnetdown},
    {ENETUNREACH, kWsaEnetunreach},
    {ENETRESET, kWsaEnetreset},
    {ECONNABORTED, kWsaEconnaborted},
    {ECONNRESET, kWsaEconnreset},
    {EPIPE, kWsaEconnreset},
    {ENOBUFS, kWsaEnobufs},
    {ENOMEM, kWsaEnobufs},
    {EISCONN, kWsaEisconn},
    {ENOTCONN, kWsaEnotconn},
    {ESHUTDOWN, kWsaEshutdown},
    {ETIMEDOUT, kWsaEtimedout},
    {ECONNREFUSED, kWsaEconnrefused},
    {EHOSTDOWN, kWsaEhostdown},
    {EHOSTUNREACH, kWsaEhostunreach},
};

// The text is stored without its line break; socketErrorText appends that for table rows and C
// library texts alike.
struct MessageText {
    int code;
    const char* text;
};

// Each code used in kErrnoMap has a row here. A code added there needs a row here too, or
// socketErrorText hands the Windows number to strerror, which knows errno values and not these
// numbers.
constexpr MessageText kTexts[] = {
    {kWsaEintr, "A blocking operation was interrupted by a call to WSACancelBlockingCall."},
    {kWsaEbadf, "The file handle supplied is not valid."},
    {kWsaEacces, "An attempt was made to access a socket in a way forbidden by its access permissions."},
    {kWsaEfault,
     "The system detected an invalid pointer address in attempting to use a pointer argument in a call."},
    {kWsaEinval, "An invalid argument was supplied."},
    {kWsaEmfile, "Too many open sockets."},
    {kWsaEwouldblock, "A non-blocking socket operation could not be completed immediately."},
    {kWsaEinprogress, "A blocking operation is currently executing."},
    {kWsaEalready,
     "An operation was attempted on a non-blocking socket that already had an operation in progress."},
    {kWsaEnotsock, "An operation was attempted on something that is not a socket."},
    {kWsaEdestaddrreq, "A required address was omitted from an operation on a socket."},
    {kWsaEmsgsize,
     "A message sent on a datagram socket was larger than the internal message buffer or some other network "
     "limit, or the buffer used to receive a datagram into was smaller than the datagram itself."},
    {kWsaEprototype,
     "A protocol was specified in the socket function call that does not support the semantics of the socket "
     "type requested."},
    {kWsaEnoprotoopt,
     "An unknown, invalid, or unsupported option or level was specified in a getsockopt or setsockopt call."},
    {kWsaEprotonosupport,
     "The requested protocol has not been configured into the system, or no implementation for it exists."},
    {kWsaEopnotsupp, "The attempted operation is not supported for the type of object referenced."},
    {kWsaEafnosupport, "An address incompatible with the requested protocol was used."},
    {kWsaEaddrinuse,
     "Only one usage of each socket address (protocol/network address/port) is normally permitted."},
    {kWsaEaddrnotavail, "The requested address is not valid in its context."},
    {kWsaEnetdown, "A socket operation encountered a dead network."},
    {kWsaEnetunreach, "A socket operation was attempted to an unreachable network."},
    {kWsaEnetreset,
     "The connection has been broken due to keep-alive activity detecting a failure while the operation was "
     "in "
     "progress."},
    {kWsaEconnaborted, "An established connection was aborted by the software in your host machine."},
    {kWsaEconnreset, "An existing connection was forcibly closed by the remote host."},
    {kWsaEnobufs,
     "An operation on a socket could not be performed because the system lacked sufficient buffer space or "
     "because a queue was full."},
    {kWsaEisconn, "A connect request was made on an already connected socket."},
    {kWsaEnotconn,
     "A request to send or receive data was disallowed because the socket is not connected and (when sending "
     "on "
     "a datagram socket using a sendto call) no address was supplied."},
    {kWsaEshutdown,
     "A request to send or receive data was disallowed because the socket had already been shut down in that "
     "direction with a previous shutdown call."},
    {kWsaEtimedout,
     "A connection attempt failed because the connected party did not properly respond after a period of "
     "time, "
     "or established connection failed because connected host has failed to respond."},
    {kWsaEconnrefused, "No connection could be made because the target machine actively refused it."},
    {kWsaEhostdown, "A socket operation failed because the destination host was down."},
    {kWsaEhostunreach, "A socket operation was attempted to an unreachable host."},
};

}  // namespace

int socketErrorFromErrno(int err) {
    // POSIX lets EWOULDBLOCK be the same value as EAGAIN or a different one. Testing it here
    // covers both cases, while a table row for it would repeat the EAGAIN row where the two are
    // equal.
    if (err == EWOULDBLOCK) return kWsaEwouldblock;
    for (const auto& m : kErrnoMap) {
        if (m.err == err) return m.code;
    }
    // The result can therefore be a raw errno value as well as a number from 10004 up; 0 also
    // comes back as 0.
    return err;
}

// Call it on the thread that made the socket call and before anything else that may set errno,
// since errno is per thread and later calls can overwrite it.
int lastSocketError() { return socketErrorFromErrno(errno); }

std::string socketErrorText(int code) {
    for (const auto& t : kTexts) {
        if (t.code == code) return std::string(t.text) + "\r\n";
    }
    // Reached for errno values that socketErrorFromErrno left unchanged, such as ENOENT.
    return std::string(std::strerror(code)) + "\r\n";
}

std::string socketErrorReason(int code) {
    std::string text = socketErrorText(code);
    // Both returns of socketErrorText append two characters, so the size is at least 2 and the
    // subtraction can't wrap. "Too many open sockets." comes as 24 characters and leaves as 22.
    text.resize(text.size() - 2);
    return text;
}

}  // namespace platform::net
