/*
 * Serves one accepted connection on its own thread and holds a separate checker for blocks of
 * record items. Run collects one whole request, gives it to handler_ and sends the parts of the
 * reply in a fixed order before it reads the next request. CheckConsistency is static, uses no
 * connection state and walks a block from item to item, testing each length before it reads what
 * lies behind it.
 */
#include "online/online_server_fn.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/byte_order.h"
#include "core/data_record_header.h"
#include "core/stream_mem.h"
#include "params/data_cell_type_param.h"
#include "platform/code_page.h"
#include "system/program_log.h"
#include "system/system_error_texts.h"

namespace online {

namespace {

constexpr int32_t kLevelDefault = -1;
constexpr int32_t kLevelError = 0;
constexpr int32_t kLevelTrace = 1;

constexpr uint64_t kNameSize = OnlineData::kNameSize;
constexpr uint64_t kItemFixedSize = OnlineData::kParamOffset;  // name and header

void log_consistency(const wchar_t* format, uint64_t pos) {
    ProgramLog().Log(kLevelError, format, pos);
}

// The decimal integer at the start of the name (as atoi reads it: blanks, a sign, digits).
int64_t name_id(const uint8_t* name) {
    // The extra zero byte ends the text for strtoll even when the name fills all its bytes.
    char text[kNameSize + 1] = {};
    std::memcpy(text, name, kNameSize);
    return std::strtoll(text, nullptr, 10);
}

}  // namespace

// Members are initialised in the order of their declaration, so port_ and portText_ take their
// text before handler_ moves it out of the argument.
OnlineServerFn::OnlineServerFn(std::unique_ptr<platform::TcpStream> socket, std::string port,
                               OnlineSendState& state, const OnlineCellMap& cells,
                               IOnlineServerCmdsListener* listener)
    : socket_(std::move(socket)),
      port_(port),
      portText_(platform::from_utf8(port)),
      handler_(std::move(port), state, cells, listener) {}

OnlineServerFn::~OnlineServerFn() {
    ProgramLog().Log(kLevelDefault, L"OnlineServer (%s): client destroying", portText_);
    Stop();
    Join();
    socket_->Close();
    ProgramLog().Log(kLevelDefault, L"OnlineServer (%s): client destroyed", portText_);
}

void OnlineServerFn::OnStop() {
    socket_->Shutdown();
}

void OnlineServerFn::Run() {
    Logger& log = ProgramLog();
    log.Log(kLevelDefault, L"OnlineServer (%s): client running", portText_);
    auto failed = [&](int code) {
        log.Log(kLevelError, L"OnlineServer (%s): connection failed with error: %d %s", portText_,
                code, utils::system_error_text(static_cast<uint32_t>(code)));
    };
    while (ShouldRun()) {
        OnlineRequestHandler::Record request{};
        std::size_t received = 0;
        // TCP keeps no message borders. If a 32-byte request arrives as 20 and then 12 bytes, the
        // second call asks for 12 bytes at offset 20.
        while (received < request.size()) {
            log.Log(kLevelTrace, L"OnlineServer (%s): recv begin", portText_);
            const ssize_t n =
                socket_->ReceiveSome(request.data() + received, request.size() - received);
            // Saved at once, because the trace line below may change errno.
            const int code = errno;
            log.Log(kLevelTrace, L"OnlineServer (%s): recv returned %d", portText_,
                    static_cast<int64_t>(n));
            // Zero is taken as the peer's close even in the middle of a request; the bytes
            // received so far are dropped.
            if (n == 0) {
                log.Log(kLevelDefault, L"OnlineServer (%s): client connection closed", portText_);
                socket_->Shutdown();
                return;
            }
            if (n < 0) {
                failed(code);
                socket_->Shutdown();
                return;
            }
            received += static_cast<std::size_t>(n);
        }
        const OnlineRequestHandler::Reply reply = handler_.Handle(request);
        // The order is answer, memory block, file. The chain stops at the first failing send, so
        // errno still belongs to that send when it is logged and nothing more goes out on a broken
        // stream. An empty block or a negative blockFile means that part is absent.
        if (!socket_->SendAll(reply.answer.data(), reply.answer.size()) ||
            (!reply.block.empty() && !socket_->SendAll(reply.block.data(), reply.block.size())) ||
            (reply.blockFile >= 0 &&
             !socket_->SendFileAll(reply.blockFile, 0, reply.blockFileSize))) {
            failed(errno);
            break;
        }
    }
    // The connection ends here; the descriptor is closed by the destructor after the join,
    // so that a stop from the accept thread never shuts down a reused descriptor.
    socket_->Shutdown();
}

// One pass of the loop covers one item: name, header, definition, payload. Success needs an item
// that ends exactly at length; if the last one ends 3 bytes early, the next pass finds no room for
// a name and reports pos error 1.
bool OnlineServerFn::CheckConsistency(const uint8_t* block, uint64_t length) {
    if (length == 0)
        return true;
    uint64_t pos = 0;
    for (;;) {
        if (pos + kNameSize > length) {
            log_consistency(L"OnlineServerFn::CheckConsistency: pos error 1, pos = 0x%x", pos);
            return false;
        }
        const int64_t id = name_id(block + pos);
        if (pos + kItemFixedSize > length) {
            log_consistency(L"OnlineServerFn::CheckConsistency: pos error 2, pos = 0x%x",
                            pos + kNameSize);
            return false;
        }
        const uint8_t* header = block + pos + kNameSize;
        const int32_t headerId = static_cast<int32_t>(r6600::get_le32(header));
        // The comparison is made in 64 bits with the header id signed. A name "-1" matches the
        // header value 0xFFFFFFFF, while "4294967295" does not. A name without leading digits
        // reads as 0 and matches id 0.
        if (headerId != id) {
            log_consistency(L"OnlineServerFn::CheckConsistency: id error, pos = 0x%x",
                            pos + kNameSize);
            return false;
        }
        if (r6600::get_le64(header + r6600::DataRecordHeader::kOffsetRecordTime) !=
            r6600::get_le64(header + r6600::DataRecordHeader::kOffsetStartTime)) {
            log_consistency(L"OnlineServerFn::CheckConsistency: time error, pos = 0x%x",
                            pos + kNameSize);
            return false;
        }
        const uint64_t paramPos = pos + kItemFixedSize;
        const uint64_t rest = length - paramPos;
        r6600::DataCellTypeParam param;
        r6600::StreamMem stream;
        // A memory stream counts in 32 bits: the definition is read from at most that much.
        const uint32_t window = static_cast<uint32_t>(std::min<uint64_t>(rest, UINT32_MAX));
        // With no bytes left after the header nothing is attached, and the item fails below with
        // code 26, as it does when Attach refuses.
        const bool attached =
            window > 0 && stream.Attach(const_cast<uint8_t*>(block + paramPos), window);
        if (!attached || !param.Read(stream)) {
            ProgramLog().Log(kLevelError,
                             L"OnlineServerFn::CheckConsistency: deserialization error, pos = "
                             L"0x%x, err = %d",
                             paramPos, static_cast<int32_t>(attached ? stream.lastError : 26));
            return false;
        }
        // The payload is located by the bytes consumed, so a definition that reads well but has
        // another length than its serialized form is rejected before that position is used.
        const int64_t consumed = stream.Tell();
        const int32_t expected = param.GetSerializedSize();
        if (consumed != expected) {
            ProgramLog().Log(kLevelError,
                             L"OnlineServerFn::CheckConsistency: param_len error, pos = 0x%x, "
                             L"paramlen = %d, sizeof = %d",
                             paramPos, consumed, expected);
            return false;
        }
        const uint64_t d = paramPos + static_cast<uint64_t>(consumed);
        if (d > length) {
            log_consistency(L"OnlineServerFn::CheckConsistency: pos error 3, pos = 0x%x", paramPos);
            return false;
        }
        // A scalar kind of 3 demands 24 payload bytes. Other types skip this test and need only
        // fit into the block.
        const uint32_t dataLength =
            r6600::get_le32(header + r6600::DataRecordHeader::kOffsetPayloadLength);
        if (param.IsScalarType() &&
            uint64_t{dataLength} != 8 * static_cast<uint64_t>(param.GetScalarKind())) {
            ProgramLog().Log(kLevelError,
                             L"OnlineServerFn::CheckConsistency: Static datalen error, pos = "
                             L"0x%x, paramlen = %d",
                             d, dataLength);
            return false;
        }
        // The 32-bit length is added in 64 bits and cannot wrap here: d = 200 with 0xFFFFFFFF
        // gives 4294967495, which is then compared with length.
        const uint64_t e = d + dataLength;
        if (e > length) {
            log_consistency(L"OnlineServerFn::CheckConsistency: pos error 4, pos = 0x%x", d);
            return false;
        }
        if (e == length)
            return true;
        // Each item takes at least its name and header, so pos grows on every pass and the loop
        // ends.
        pos = e;
    }
}

}  // namespace online
