/*
 * Checks the errno mapping against literal Windows numbers, not the header's constants, so a wrong
 * constant fails here too, and checks the line break that separates texts from reasons.
 */
#include "platform/net/socket_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace platform::net {
namespace {

TEST(SocketErrors, ErrnoValuesMapToTheWindowsSocketNumbers) {
    const struct {
        int err;
        int code;
    } cases[] = {
        {ECONNRESET, 10054}, {EPIPE, 10054},        {EAGAIN, 10035},       {EWOULDBLOCK, 10035},
        {EINVAL, 10022},     {ECONNREFUSED, 10061}, {ETIMEDOUT, 10060},    {ENOTCONN, 10057},
        {EADDRINUSE, 10048}, {EHOSTUNREACH, 10065}, {ECONNABORTED, 10053}, {ENOTSOCK, 10038},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        EXPECT_EQ(socketErrorFromErrno(c.err), c.code);
    }
    // Setting errno by hand stands for a failed call, so no socket is needed.
    errno = ECONNREFUSED;
    EXPECT_EQ(lastSocketError(), 10061);
}

TEST(SocketErrors, TextsEndWithTheSystemLineBreakAndReasonsWithout) {
    EXPECT_EQ(socketErrorText(10054), "An existing connection was forcibly closed by the remote host.\r\n");
    EXPECT_EQ(socketErrorReason(10054), "An existing connection was forcibly closed by the remote host.");
    EXPECT_EQ(socketErrorReason(10035),
              "A non-blocking socket operation could not be completed immediately.");
    EXPECT_EQ(socketErrorReason(10022), "An invalid argument was supplied.");
    // ENOENT has no row in either table, so this takes the strerror path, whose wording belongs to
    // the C library and isn't compared.
    const std::string unknown = socketErrorText(ENOENT);
    // Stops the test before the subtraction below could wrap, and asks for at least one character
    // ahead of the line break.
    ASSERT_GE(unknown.size(), 3u);
    EXPECT_EQ(unknown.substr(unknown.size() - 2), "\r\n");
}

}  // namespace
}  // namespace platform::net
