#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/tcp_stream.h"

namespace {

// Binds a loopback TCP socket to the port (0: one the kernel picks); the port bound, 0 on
// failure. The socket is closed again. Unlike platform::TcpListener it binds without
// SO_REUSEADDR, so a connection left in time-wait on the port counts as holding it.
uint16_t bind_loopback(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    uint16_t bound = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        bound = ntohs(address.sin_port);
    ::close(fd);
    return bound;
}

// A free port of the range the kernel picks a connection's own port from, of the parity it
// picks those with (the even ones; a bind without a port gets an odd one).
uint16_t free_port_connections_pick() {
    for (int tries = 0; tries < 100; ++tries) {
        const uint16_t picked = bind_loopback(0);
        if (picked == 0)
            return 0;
        const uint16_t even = picked % 2 == 0 ? picked : static_cast<uint16_t>(picked - 1);
        if (bind_loopback(even) == even)
            return even;
    }
    return 0;
}

// Connecting again and again to a loopback port that nobody listens on makes the kernel pick
// that very port for the connection's own end now and then (about once in the number of even
// ports of its range, some 14,000 by default), and TCP's simultaneous open then connects the
// socket to itself. Such a connection is refused like any other, and the port stays free for
// its server.
TEST(TcpStream, AConnectionThatReachedItselfIsRefusedAndLeavesThePortFree) {
    const uint16_t port = free_port_connections_pick();
    ASSERT_NE(port, 0);
    platform::TcpStream stream;
    int connected = 0;
    for (int attempt = 0; attempt < 150000 && connected == 0; ++attempt) {
        if (stream.Connect("127.0.0.1", port) == platform::TcpStream::ConnectResult::Connected)
            ++connected;
        else
            ASSERT_EQ(errno, ECONNREFUSED);
    }
    EXPECT_EQ(connected, 0);
    EXPECT_EQ(bind_loopback(port), port);
}

}  // namespace
