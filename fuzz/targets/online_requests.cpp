// The engine's data ports' reading of a peer: the input is what a client sends on one
// connection, cut into 32-byte requests as the client thread receives them, each answered by
// the request handler without a queue or cells (the commands that act on the measurement
// reach a recording listener). Every answer carries the sign, a status of the table and its
// check byte; a block is announced by its length and CRC-32.

#include <cmath>
#include <cstring>
#include <string>

#include "core/byte_order.h"
#include "core/crc32.h"
#include "fuzz_target.h"
#include "online/online_cell.h"
#include "online/online_record.h"
#include "online/online_request_handler.h"
#include "online/online_server_cmds_listener.h"

namespace r6600::fuzz {

namespace {

class Listener final : public online::IOnlineServerCmdsListener {
  public:
    void OnOneReading() override {}
    void OnOneReadingButton() override {}
    void OnSpeed(uint32_t, double hz) override {
        fuzz_check(std::isfinite(hz), "only finite speeds are handed on");
    }
    void GetUlmexSerialized(std::vector<uint8_t>& out) override { out.assign(7, 0x5A); }
    void GetUlmexCopied(std::vector<uint8_t>& out) override { out.clear(); }
};

std::string request(uint8_t command, uint32_t argument = 0) {
    const OnlineRecord::Bytes bytes = OnlineRecord::Request(command, argument).Encode();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("ping", request(OnlineRecord::CMD_PING));
    std::string all;
    for (uint8_t c = 0; c <= 15; ++c)
        all += request(c, c * 3u);
    out.Add("every-command", all);
    std::string bad = request(OnlineRecord::CMD_SIZE);
    bad[31] = static_cast<char>(bad[31] ^ 1);
    out.Add("bad-xor", bad + request(OnlineRecord::CMD_ACTUAL, 4));
    std::string sign = request(OnlineRecord::CMD_BUTTON, 5);
    sign[4] = 'X';
    out.Add("bad-sign", sign + "VORL");
    out.Token("VORLA");
}

void Input(Bytes data) {
    online::OnlineSendState state;
    online::OnlineCellMap cells;
    Listener listener;
    online::OnlineRequestHandler handler("51801", state, cells, &listener);
    for (std::size_t at = 0; at + 32 <= data.size(); at += 32) {
        online::OnlineRequestHandler::Record request;
        std::memcpy(request.data(), data.data() + at, request.size());
        const online::OnlineRequestHandler::Reply reply = handler.Handle(request);
        const auto& a = reply.answer;
        fuzz_check(std::memcmp(a.data(), "VORLA", 5) == 0, "the answer carries the sign");
        fuzz_check(a[31] == OnlineRecord::Xor(a), "the answer's check byte is right");
        fuzz_check(a[18] == 0 || a[18] == 1 || a[18] == 2 || a[18] == 4, "a status of the table");
        fuzz_check(std::memcmp(a.data() + 5, request.data() + 5, 13) == 0,
                   "the command, argument and speed are echoed");
        if (!reply.block.empty()) {
            fuzz_check(get_le32(a.data() + 19) == reply.block.size(), "word 19 is the length");
            fuzz_check(get_le32(a.data() + 23) == crc32(reply.block.data(), reply.block.size()),
                       "word 23 is the block's CRC-32");
        }
    }
}

}  // namespace r6600::fuzz
