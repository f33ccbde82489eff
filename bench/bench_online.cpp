// The engine's data ports over loopback, by hand (warm cache):
//   BM_QueueSendAck: CMD_SEND and CMD_ACK of 50,000,000-byte file packets (data-logger
//     queue); goal: at least half the rate of BM_ReadFilePacket, which reads such a file to
//     nowhere as cat does.
//   BM_ActualSpectrum: CMD_ACTUAL of a 12,800-line spectrum's record item; reports the
//     median and 99th percentile of one exchange (goal: p99 below 1 ms).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "online/online_cell.h"
#include "online/online_queue.h"
#include "online/online_queue_cfg.h"
#include "online/online_record.h"
#include "online/online_server.h"
#include "params/cell_settings.h"
#include "params/data_cell_type_param.h"
#include "params/project_item.h"
#include "platform/code_page.h"
#include "platform/tcp_stream.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_spec.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPacketBytes = 50000000;
constexpr int32_t kSpectrumLines = 12800;

// A fresh directory for one benchmark, removed with everything in it when the object goes out of
// scope.
struct TempDir {
    TempDir() {
        // Must be a writable array, because mkdtemp replaces the X characters in place with the
        // name it chose.
        char pattern[] = "/tmp/r6600-bench-online-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::wstring Wide(const std::string& name) const {
        return platform::from_utf8((path / name).string());
    }
    fs::path path;
};

// One request and its answer; the block into block. False on a failed transfer.
bool exchange(platform::TcpStream& s, uint8_t command, uint32_t argument,
              std::vector<uint8_t>& block) {
    const auto request = r6600::OnlineRecord::Request(command, argument).Encode();
    // The answer has a fixed size, so it is received whole before anything is known about a block
    // after it.
    r6600::OnlineRecord::Bytes answer{};
    if (!s.SendAll(request.data(), request.size()) || !s.ReceiveAll(answer.data(), answer.size()))
        return false;
    // An answer that arrives intact but carries a nonzero status also counts as failed, and no
    // block is read for it.
    r6600::OnlineRecord decoded;
    if (decoded.Decode(answer) != r6600::OnlineRecord::Check::Ok || decoded.status != 0)
        return false;
    // Only these two commands are followed by a block, with its length in value1. For the others,
    // such as CMD_ACK, value1 is not taken as a length; reading that many bytes could wait for
    // data that never comes.
    const bool hasBlock =
        command == r6600::OnlineRecord::CMD_SEND || command == r6600::OnlineRecord::CMD_ACTUAL;
    block.resize(hasBlock ? decoded.value1 : 0);
    // A block of length 0 is a success with nothing to receive, so callers that need data must
    // check the size themselves.
    return block.empty() || s.ReceiveAll(block.data(), block.size());
}

void BM_ReadFilePacket(benchmark::State& state) {
    TempDir dir;
    const std::string file = (dir.path / "file.packet.0").string();
    {
        // The inner scope closes the stream, and so flushes the file, before the first read.
        // Writing it also leaves it in the page cache.
        std::ofstream out(file, std::ios::binary);
        const std::vector<char> bytes(kPacketBytes, 'q');
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<char> chunk(128 * 1024);
    for (auto _ : state) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t total = 0;
        // Stops at end of file or on an error. With full reads of 131,072 bytes the 50,000,000
        // bytes take 382 calls.
        for (ssize_t n; (n = ::read(fd, chunk.data(), chunk.size())) > 0;)
            total += static_cast<std::size_t>(n);
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPacketBytes));
}
BENCHMARK(BM_ReadFilePacket)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QueueSendAck(benchmark::State& state) {
    TempDir dir;
    {
        std::ofstream cfgFile(dir.path / "online.cfg");
        // The optimal packet size equals the size of the item pushed below, so that one push fills
        // one packet. The scope closes the file before Load reads it.
        cfgFile << "[Queue]\noptimal packet=" << kPacketBytes << "\n";
    }
    OnlineQueueCfg cfg;
    cfg.Load(dir.Wide("online.cfg"));
    OnlineQueue queue(true, dir.Wide("queue"), cfg);
    // The queue is published globally before the server starts and withdrawn only after the inner
    // scope has destroyed client and server, so the server never outlives the pointer it may use.
    set_online_queue(&queue);
    {
        online::OnlineCellMap cells;
        // Port 0 lets the system pick a free one, which GetPort then reports. The cell map stays
        // empty, since this benchmark asks for queue packets only.
        online::OnlineServer server("0", cells, nullptr);
        platform::TcpStream client;
        if (client.Connect("127.0.0.1", server.GetPort()) !=
            platform::TcpStream::ConnectResult::Connected) {
            state.SkipWithError("no connection");
        } else {
            const std::vector<uint8_t> item(kPacketBytes, 0x5A);
            std::vector<uint8_t> block;
            std::vector<uint8_t> none;  // the acknowledgement's; block keeps its room
            for (auto _ : state) {
                state.PauseTiming();
                queue.Push(item);  // one file packet, warm in the page cache
                state.ResumeTiming();
                // A pass is one packet fetched and then acknowledged. The size check makes a short
                // or empty packet fail the run instead of raising the reported rate.
                if (!exchange(client, r6600::OnlineRecord::CMD_SEND, 0, block) ||
                    block.size() != kPacketBytes ||
                    !exchange(client, r6600::OnlineRecord::CMD_ACK, 0, none)) {
                    state.SkipWithError("exchange failed");
                    break;
                }
            }
            state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPacketBytes));
        }
    }
    set_online_queue(nullptr);
}
BENCHMARK(BM_QueueSendAck)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ActualSpectrum(benchmark::State& state) {
    r6600::ProjectItem item;
    item.body.nodeType = r6600::NodeMeasurement;
    // The same id 7 appears in the record header, as the key in the cell map and as the argument
    // of CMD_ACTUAL; all four must agree.
    item.id = 7;
    r6600::DataCellTypeParam& p = item.body.cell.typeParam;
    p.type = r6600::DataTypeSpec;
    p.LoadDefaultSettings();
    p.GetSettings<r6600::SpectrumSettings>()->lines = kSpectrumLines;
    p.GetSettings<r6600::SpectrumSettings>()->range = 1000.0f;
    r6600::OwnedDataBuffer buffer = r6600::DataBuffer::CreateForItem(&item, nullptr);
    auto* spec = dynamic_cast<r6600::DataBufferSpec*>(buffer.get());
    if (spec == nullptr) {
        state.SkipWithError("no spectrum buffer");
        return;
    }
    r6600::DataRecordHeader header;
    header.SetItemId(7);
    header.SetAverages(1);
    header.SetDataLength(kSpectrumLines);
    // The lock covers both filling the lines and appending the record, so the reading becomes
    // visible as a whole.
    buffer->Lock();
    spec->SetLength(kSpectrumLines);
    for (int32_t i = 0; i < kSpectrumLines; ++i)
        spec->amplitude[static_cast<std::size_t>(i)] = 0.001 * i;
    buffer->AppendRecord(header, true, true);
    buffer->Unlock();
    online::OnlineCell cell(buffer.get(), nullptr, L"bench");
    // Called after the record is appended and the lock released, and before the server takes its
    // first request.
    cell.OnReadingFinished();
    // The map holds a pointer to the local cell. Cell and map are declared before the server, so
    // they outlive it.
    online::OnlineCellMap cells{{7u, &cell}};
    online::OnlineServer server("0", cells, nullptr);
    platform::TcpStream client;
    if (client.Connect("127.0.0.1", server.GetPort()) !=
        platform::TcpStream::ConnectResult::Connected) {
        state.SkipWithError("no connection");
        return;
    }
    std::vector<uint8_t> block;
    std::vector<double> us;
    // Room for 1,048,576 samples, so growing the vector does not disturb the loop; storing a
    // sample also lies outside the two clock readings.
    us.reserve(1 << 20);
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const bool ok = exchange(client, r6600::OnlineRecord::CMD_ACTUAL, 7, block);
        const auto end = std::chrono::steady_clock::now();
        // exchange accepts an empty block, but a spectrum must have data, so an empty one is an
        // error here.
        if (!ok || block.empty()) {
            state.SkipWithError("exchange failed");
            break;
        }
        us.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
    }
    // Without a sample, for instance after a failed first exchange, the indexing below would read
    // past an empty vector.
    if (us.empty())
        return;
    std::sort(us.begin(), us.end());
    state.counters["block_bytes"] = static_cast<double>(block.size());
    state.counters["p50_us"] = us[us.size() / 2];
    // The index rounds down: 1000 samples give us[990], the 991st smallest, and a single sample
    // gives us[0].
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}
// The minimum of two seconds gathers enough exchanges for the 99th percentile to mean something.
BENCHMARK(BM_ActualSpectrum)->MinTime(2.0)->UseRealTime();

}  // namespace
