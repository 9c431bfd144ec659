#pragma once
// Socket errors as the components report them: the Windows Sockets error numbers
// (10054, 10035, 10022, ...) and their message texts, mapped from POSIX errno values.

#include <string>

namespace platform::net {

inline constexpr int kWsaEintr = 10004;
inline constexpr int kWsaEbadf = 10009;
inline constexpr int kWsaEacces = 10013;
inline constexpr int kWsaEfault = 10014;
inline constexpr int kWsaEinval = 10022;
inline constexpr int kWsaEmfile = 10024;
inline constexpr int kWsaEwouldblock = 10035;
inline constexpr int kWsaEinprogress = 10036;
inline constexpr int kWsaEalready = 10037;
inline constexpr int kWsaEnotsock = 10038;
inline constexpr int kWsaEdestaddrreq = 10039;
inline constexpr int kWsaEmsgsize = 10040;
inline constexpr int kWsaEprototype = 10041;
inline constexpr int kWsaEnoprotoopt = 10042;
inline constexpr int kWsaEprotonosupport = 10043;
inline constexpr int kWsaEopnotsupp = 10045;
inline constexpr int kWsaEafnosupport = 10047;
inline constexpr int kWsaEaddrinuse = 10048;
inline constexpr int kWsaEaddrnotavail = 10049;
inline constexpr int kWsaEnetdown = 10050;
inline constexpr int kWsaEnetunreach = 10051;
inline constexpr int kWsaEnetreset = 10052;
inline constexpr int kWsaEconnaborted = 10053;
inline constexpr int kWsaEconnreset = 10054;
inline constexpr int kWsaEnobufs = 10055;
inline constexpr int kWsaEisconn = 10056;
inline constexpr int kWsaEnotconn = 10057;
inline constexpr int kWsaEshutdown = 10058;
inline constexpr int kWsaEtimedout = 10060;
inline constexpr int kWsaEconnrefused = 10061;
inline constexpr int kWsaEhostdown = 10064;
inline constexpr int kWsaEhostunreach = 10065;

/// The Windows Sockets error number for an errno value of a socket call. A broken pipe
/// counts as a connection reset by the peer; errno values without a counterpart are
/// returned unchanged.
int socketErrorFromErrno(int err);

/// socketErrorFromErrno(errno).
int lastSocketError();

/// The system's message text for a socket error number, worded as the Windows message
/// table words it and ending, like those texts, with "\r\n". A number outside the table
/// gets the C library's text for it followed by "\r\n".
std::string socketErrorText(int code);

/// The message text without its closing line break, as event arguments carry it.
std::string socketErrorReason(int code);

}  // namespace platform::net
