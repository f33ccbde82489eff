#include "platform/tcp_stream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace platform {

namespace {

bool set_non_blocking(int fd, bool on) {
    if (fd < 0) {
        errno = EBADF;
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0)
        return false;
    return ::fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) == 0;
}

timeval to_timeval(int32_t ms) {
    timeval tv{};
    if (ms > 0) {
        tv.tv_sec = ms / 1000;
        tv.tv_usec = (ms % 1000) * 1000;
    }
    return tv;
}

void shutdown_keeping_errno(int fd) {
    if (fd < 0)
        return;
    const int saved = errno;
    ::shutdown(fd, SHUT_RDWR);
    errno = saved;
}

void close_keeping_errno(int fd) {
    if (fd < 0)
        return;
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

// A connection to a port of this machine that nobody listens on yet can be made to the
// socket itself (TCP's simultaneous open), when the port picked for this end is the one
// asked for: the ports of the local services lie in the range those are picked from.
// Nothing would answer, and the port would be held from its server.
bool connected_to_itself(int fd) {
    sockaddr_storage local{}, peer{};
    socklen_t localLength = sizeof local, peerLength = sizeof peer;
    return ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) == 0 &&
           ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0 &&
           localLength == peerLength && std::memcmp(&local, &peer, localLength) == 0;
}

// Closes such a connection at once (a reset, no time-wait), leaving the port to its server.
void drop_connection_to_itself(int fd) {
    const linger now{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    ::close(fd);
}

}  // namespace

TcpStream::ConnectResult TcpStream::Connect(const std::string& host, uint16_t port) {
    Close();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &results) != 0)
        return ConnectResult::ResolveFailed;
    if (results == nullptr)
        return ConnectResult::NoAddress;
    int lastError = ECONNREFUSED;
    for (const addrinfo* a = results; a != nullptr; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        int rc;
        do {
            rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        } while (rc != 0 && errno == EINTR);
        if (rc == 0 && connected_to_itself(fd)) {
            drop_connection_to_itself(fd);
            lastError = ECONNREFUSED;
            continue;
        }
        if (rc == 0) {
            // Requests are small and answered at once: no waiting for more bytes.
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            fd_.store(fd);
            ::freeaddrinfo(results);
            return ConnectResult::Connected;
        }
        lastError = errno;
        close_keeping_errno(fd);
    }
    ::freeaddrinfo(results);
    errno = lastError;
    return ConnectResult::ConnectFailed;
}

bool TcpStream::SetTimeouts(int32_t receiveMs, int32_t sendMs) {
    const int fd = fd_.load();
    if (fd < 0) {
        errno = EBADF;
        return false;
    }
    const timeval receive = to_timeval(receiveMs);
    const timeval send = to_timeval(sendMs);
    return ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive) == 0 &&
           ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send) == 0;
}

ssize_t TcpStream::SendSome(const void* data, std::size_t size) {
    const int fd = fd_.load();
    if (fd < 0) {
        errno = EBADF;
        return -1;
    }
    ssize_t n;
    do {
        n = ::send(fd, data, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
}

ssize_t TcpStream::ReceiveSome(void* data, std::size_t size) {
    const int fd = fd_.load();
    if (fd < 0) {
        errno = EBADF;
        return -1;
    }
    ssize_t n;
    do {
        n = ::recv(fd, data, size, 0);
    } while (n < 0 && errno == EINTR);
    return n;
}

bool TcpStream::SendAll(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = SendSome(bytes, size);
        if (n < 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool TcpStream::SendFileAll(int fileFd, int64_t offset, std::size_t size) {
    const int fd = fd_.load();
    if (fd < 0) {
        errno = EBADF;
        return false;
    }
    // sendfile has no MSG_NOSIGNAL: SIGPIPE is blocked on this thread meanwhile, and one it
    // raised is taken back before the mask is restored (one that was pending already stays).
    sigset_t pipe;
    sigset_t previous;
    sigset_t pending;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe, &previous);
    sigpending(&pending);
    const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
    off_t position = static_cast<off_t>(offset);
    bool done = true;
    while (size > 0) {
        const ssize_t n = ::sendfile(fd, fileFd, &position, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            done = false;
            break;
        }
        size -= static_cast<std::size_t>(n);
    }
    const int code = errno;
    if (!done && code == EPIPE && !pendingBefore) {
        const timespec now{};
        while (::sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = code;
    return done;
}

bool TcpStream::ReceiveAll(void* data, std::size_t size) {
    auto* bytes = static_cast<uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ReceiveSome(bytes, size);
        if (n == 0)
            errno = 0;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void TcpStream::Shutdown() {
    shutdown_keeping_errno(fd_.load());
}

void TcpStream::Close() {
    close_keeping_errno(fd_.exchange(-1));
}

bool TcpListener::Listen(const std::string& address, uint16_t port, int backlog) {
    Close();
    sockaddr_storage storage{};
    socklen_t length = 0;
    auto* in = reinterpret_cast<sockaddr_in*>(&storage);
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (address.empty()) {
        in->sin_family = AF_INET;
        in->sin_port = htons(port);
        in->sin_addr.s_addr = htonl(INADDR_ANY);
        length = sizeof(sockaddr_in);
    } else if (::inet_pton(AF_INET, address.c_str(), &in->sin_addr) == 1) {
        in->sin_family = AF_INET;
        in->sin_port = htons(port);
        length = sizeof(sockaddr_in);
    } else if (::inet_pton(AF_INET6, address.c_str(), &in6->sin6_addr) == 1) {
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        length = sizeof(sockaddr_in6);
    } else {
        errno = EINVAL;
        return false;
    }
    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const int one = 1;
    const int zero = 0;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (storage.ss_family == AF_INET6)
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&storage), length) != 0 ||
        ::listen(fd, backlog) != 0) {
        close_keeping_errno(fd);
        return false;
    }
    fd_.store(fd);
    return true;
}

uint16_t TcpListener::Port() const {
    const int fd = fd_.load();
    if (fd < 0)
        return 0;
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0)
        return 0;
    if (storage.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(storage).sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in&>(storage).sin_port);
}

bool TcpListener::Accept(TcpStream& connection) {
    const int fd = fd_.load();
    if (fd < 0) {
        errno = EBADF;
        return false;
    }
    int accepted;
    do {
        accepted =
            ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | (nonBlocking_ ? SOCK_NONBLOCK : 0));
    } while (accepted < 0 && errno == EINTR);
    if (accepted < 0)
        return false;
    // An answer and its data block go out as two writes: neither waits for an ACK.
    const int one = 1;
    ::setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    connection.Adopt(accepted);
    return true;
}

void TcpListener::Shutdown() {
    shutdown_keeping_errno(fd_.load());
}

void TcpListener::Close() {
    close_keeping_errno(fd_.exchange(-1));
}

}  // namespace platform

namespace platform {

void TcpStream::ShutdownSend() {
    const int fd = fd_.load();
    if (fd < 0)
        return;
    const int saved = errno;
    ::shutdown(fd, SHUT_WR);
    errno = saved;
}

bool TcpStream::SetNonBlocking(bool on) {
    return set_non_blocking(fd_.load(), on);
}

std::string TcpStream::PeerName() const {
    sockaddr_in in{};
    socklen_t length = sizeof in;
    if (::getpeername(fd_.load(), reinterpret_cast<sockaddr*>(&in), &length) != 0)
        return {};
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text) == nullptr)
        return {};
    return std::string(text) + ":" + std::to_string(ntohs(in.sin_port));
}

std::string TcpStream::PeerAddress() const {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getpeername(fd_.load(), reinterpret_cast<sockaddr*>(&storage), &length) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(storage);
        if (::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text) == nullptr)
            return {};
    } else if (storage.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(storage);
        if (IN6_IS_ADDR_V4MAPPED(&in6.sin6_addr)) {
            if (::inet_ntop(AF_INET, &in6.sin6_addr.s6_addr[12], text, sizeof text) == nullptr)
                return {};
        } else if (::inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text) == nullptr) {
            return {};
        }
    } else {
        return {};
    }
    return text;
}

bool TcpListener::SetNonBlocking(bool on) {
    if (!set_non_blocking(fd_.load(), on))
        return false;
    nonBlocking_ = on;
    return true;
}

}  // namespace platform
