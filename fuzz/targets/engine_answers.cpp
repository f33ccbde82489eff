// The data client's reading of the measurement engine's answers: the input is everything
// the engine sends on the actual port (answer records and data blocks, as one stream) to a
// client that asks for the actual data, the all-readings state and the tree's values until
// the connection fails. A block the client takes must have the announced size and CRC-32;
// the answer records and the I/O board block decode without reading past their sizes.

#include <algorithm>
#include <array>
#include <thread>
#include <vector>

#include "core/crc32.h"
#include "fuzz_target.h"
#include "online/online_record.h"
#include "online/unit_state.h"
#include "platform/tcp_stream.h"
#include "server/r51_data_server.h"

namespace r6600::fuzz {

namespace {

// The client's connection is gone (or was closed by it): the engine accepts no second one.
bool connection_lost(int32_t err) {
    return err != 0 && err != 6 && err != 7 && err != 8 && err != 10;
}

std::string answer(uint8_t status, uint32_t value1, uint32_t value2) {
    OnlineRecord record;
    record.status = status;
    record.value1 = value1;
    record.value2 = value2;
    const OnlineRecord::Bytes bytes = record.Encode();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

void Seeds(SeedSet& out) {
    const std::string block = "0123456789abcdef";
    const std::string ping = answer(0, 0, 0);
    out.Add("block", ping + answer(0, 16, crc32(block.data(), block.size())) + block);
    out.Add("bad-crc", ping + answer(0, 16, 1) + block + answer(0, 1, 0));
    out.Add("huge", ping + answer(0, 0xFFFFFFF0u, 0));
    out.Add("refused", answer(1, 0, 0));
    out.Add("cut", ping + answer(0, 1000, 0) + block);
    out.Token("VORLA");
}

void Input(Bytes data) {
    // The decoders on their own, on as much of the input as they take.
    OnlineRecord::Bytes record{};
    std::copy_n(data.begin(), std::min(data.size(), record.size()), record.begin());
    OnlineRecord decoded;
    if (decoded.Decode(record) == OnlineRecord::Check::Ok)
        fuzz_check(decoded.Encode() == record, "an answer record re-encodes to its bytes");
    std::vector<uint8_t> boardBlock(kOnlineBoardBlockSize, 0);
    std::copy_n(data.begin(), std::min(data.size(), boardBlock.size()), boardBlock.begin());
    OnlineBoardState board;
    if (OnlineBoardState::Decode(boardBlock.data(), board)) {
        std::array<uint8_t, kOnlineBoardBlockSize> again{};
        fuzz_check(board.Encode(again), "a decoded board encodes");
        OnlineBoardState twice;
        fuzz_check(OnlineBoardState::Decode(again.data(), twice) &&
                       twice.relays.size() == board.relays.size() &&
                       twice.loops.size() == board.loops.size() &&
                       twice.binaries.size() == board.binaries.size(),
                   "a board reads back with its counts");
    }

    // The client against an engine that sends the input and then closes.
    platform::TcpListener listener;
    if (!listener.Listen("127.0.0.1", 0))
        return;
    const std::string bytes(data.begin(), data.end());
    std::thread engine([&] {
        platform::TcpStream connection;
        if (!listener.Accept(connection))
            return;
        connection.SendAll(bytes.data(), bytes.size());
        connection.Shutdown();
        // Drain what the client sends until it closes, so its sends never fail early.
        char sink[256];
        connection.SetTimeouts(500, 500);
        while (connection.ReceiveSome(sink, sizeof sink) > 0) {
        }
    });
    {
        DataServerSetup setup;
        setup.queuePort = listener.Port();
        setup.actualPort = listener.Port();
        setup.receiveTimeoutMs = 200;
        setup.sendTimeoutMs = 200;
        CR51DataServer client(setup);
        for (int round = 0; round < 64; ++round) {
            std::vector<uint8_t> block;
            int32_t err = 0;
            OnlineRecord got;
            if (client.GetActualData(1, block, err, &got)) {
                fuzz_check(block.size() == got.value1, "a taken block has the announced size");
                // Size 0 is an answer without a block, whatever value 2 holds.
                fuzz_check(block.empty() || crc32(block.data(), block.size()) == got.value2,
                           "a taken block has the announced CRC-32");
            }
            if (connection_lost(err))
                break;
            int32_t state = -1;
            client.GetAllReadingsState(state, err);
            if (connection_lost(err))
                break;
            fuzz_check(err != 0 || (state >= 0 && state <= 2), "a state is 0, 1 or 2");
            client.GetUlmexData(block, err);
            if (connection_lost(err))
                break;
        }
        client.CloseSockets();
    }
    listener.Shutdown();
    engine.join();
}

}  // namespace r6600::fuzz
