#include "server/cmd_socket.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "core/crc32.h"
#include "platform/clock.h"

namespace {

int64_t now_ms() {
    return platform::clock().monotonic_ms();
}

void put_u32(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t get_u32(const uint8_t* in) {
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
           static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
}

// Messages up to this size are copied behind their header and sent in one write.
constexpr uint32_t kSingleWriteBytes = 64 * 1024;

bool is_timeout(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == ETIMEDOUT;
}

}  // namespace

int32_t socket_error_code(int error) {
    if (error == ECONNRESET)
        return R5100Socket::kErrorReset;
    if (is_timeout(error))
        return R5100Socket::kErrorTimedOut;
    return error;
}

void CmdMessageHeader::Write(uint8_t out[kSize]) const {
    std::memcpy(out, kMagic, 12);
    put_u32(out + 12, length);
    put_u32(out + 16, crc);
}

bool CmdMessageHeader::Read(const uint8_t in[kSize]) {
    if (std::memcmp(in, kMagic, 12) != 0)
        return false;
    length = get_u32(in + 12);
    crc = get_u32(in + 16);
    return true;
}

R5100Socket::R5100Socket() = default;

R5100Socket::R5100Socket(std::unique_ptr<platform::TcpStream> stream)
    : stream_(std::move(stream)) {}

R5100Socket::~R5100Socket() {
    Close();
}

int R5100Socket::Close() {
    if (!HasSocket())
        return -1;
    stream_->Close();
    return 0;
}

void R5100Socket::Shutdown() {
    if (stream_)
        stream_->Shutdown();
}

bool R5100Socket::GetPeerAddress(std::string& text) const {
    text.clear();
    if (!HasSocket())
        return false;
    text = stream_->PeerAddress();
    if (text.size() > 65)
        text.clear();
    return !text.empty();
}

void R5100Socket::SetTimeouts(int32_t receiveSec, int32_t sendSec) {
    receiveTimeoutMs_ = receiveSec * 1000;
    sendTimeoutMs_ = sendSec * 1000;
    if (stream_)
        stream_->SetTimeouts(receiveTimeoutMs_, sendTimeoutMs_);
}

int32_t R5100Socket::RecvAll(void* buffer, uint32_t n) {
    uint32_t received = 0;
    return ReceiveUntil(static_cast<uint8_t*>(buffer), n, received, now_ms());
}

int32_t R5100Socket::ReceiveUntil(uint8_t* bytes, uint32_t wanted, uint32_t& received,
                                  int64_t start) {
    if (!HasSocket()) {
        lastError_ = EBADF;
        return 1;
    }
    while (received < wanted) {
        if (now_ms() - start > receiveTimeoutMs_) {
            lastError_ = 0;
            return 5;
        }
        const ssize_t got = stream_->ReceiveSome(bytes + received, wanted - received);
        if (got == 0) {
            // An orderly close leaves no error behind.
            lastError_ = 0;
            return 1;
        }
        if (got < 0) {
            const int error = errno;
            lastError_ = socket_error_code(error);
            return is_timeout(error) ? 5 : 1;
        }
        received += static_cast<uint32_t>(got);
    }
    return 0;
}

int32_t R5100Socket::ReceivePayload(std::vector<uint8_t>& payload, uint32_t n) {
    // The memory follows the bytes that came, not the bytes announced: a header alone
    // costs one first step, and the time-out still bounds the whole payload.
    const int64_t start = now_ms();
    uint32_t received = 0;
    while (received < n) {
        const uint32_t next = static_cast<uint32_t>(std::min<uint64_t>(
            n, std::max<uint64_t>(kFirstReceiveBytes, 2 * uint64_t{payload.size()})));
        try {
            payload.reserve(next);
            payload.resize(next);
        } catch (const std::bad_alloc&) {
            lastError_ = ENOMEM;
            return 1;
        }
        const int32_t rc = ReceiveUntil(payload.data(), next, received, start);
        if (rc != 0)
            return rc;
    }
    return 0;
}

int32_t R5100Socket::SendAll(const void* data, uint32_t n) {
    if (!HasSocket()) {
        lastError_ = EBADF;
        return 1;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    const int64_t start = now_ms();
    uint32_t sent = 0;
    while (sent < n) {
        if (now_ms() - start > sendTimeoutMs_) {
            lastError_ = 0;
            return 5;
        }
        const ssize_t put = stream_->SendSome(bytes + sent, n - sent);
        if (put < 0) {
            const int error = errno;
            lastError_ = socket_error_code(error);
            return is_timeout(error) ? 5 : 1;
        }
        sent += static_cast<uint32_t>(put);
    }
    return 0;
}

int32_t R5100Socket::RecvMessage(std::vector<uint8_t>& payload) {
    payload.clear();
    uint8_t raw[CmdMessageHeader::kSize];
    const int32_t rc = RecvAll(raw, sizeof raw);
    if (rc != 0)
        return rc;
    CmdMessageHeader header;
    if (!header.Read(raw))
        return 4;
    // The length comes from the peer: bounded before anything is allocated.
    if (header.length > maxPayload_) {
        lastError_ = ENOMEM;
        Close();
        return 1;
    }
    const int32_t body = ReceivePayload(payload, header.length);
    if (body != 0) {
        payload = {};
        Close();
        return body;
    }
    if (r6600::crc32(payload.data(), payload.size()) != header.crc) {
        payload = {};
        Close();
        return 3;
    }
    return 0;
}

int32_t R5100Socket::SendMessage(const void* payload, uint32_t length) {
    CmdMessageHeader header;
    header.length = length;
    header.crc = (payload != nullptr && length > 0) ? r6600::crc32(payload, length) : 0;
    uint8_t raw[CmdMessageHeader::kSize];
    header.Write(raw);
    if (length > 0 && length <= kSingleWriteBytes) {
        // A small message goes out as one write: one segment, one wake-up of the peer.
        std::vector<uint8_t> message(raw, raw + sizeof raw);
        const auto* bytes = static_cast<const uint8_t*>(payload);
        message.insert(message.end(), bytes, bytes + length);
        return SendAll(message.data(), static_cast<uint32_t>(message.size()));
    }
    const int32_t rc = SendAll(raw, sizeof raw);
    if (rc != 0 || length == 0)
        return rc;
    return SendAll(payload, length);
}

R5100SocketServer::R5100SocketServer(std::string listenAddress)
    : address_(std::move(listenAddress)) {}

int32_t R5100SocketServer::Listen(int32_t port) {
    listener_.Close();
    if (!listener_.Listen(address_, static_cast<uint16_t>(port), SOMAXCONN)) {
        lastError_ = errno;
        return 1;
    }
    return 0;
}

std::unique_ptr<R5100Socket> R5100SocketServer::Accept() {
    auto stream = std::make_unique<platform::TcpStream>();
    if (!listener_.Accept(*stream)) {
        lastError_ = errno;
        return nullptr;
    }
    return std::make_unique<R5100Socket>(std::move(stream));
}

uint16_t R5100SocketServer::BoundPort() const {
    return listener_.Port();
}

void R5100SocketServer::Shutdown() {
    listener_.Shutdown();
}
