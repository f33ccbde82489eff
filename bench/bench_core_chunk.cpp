/*
 * Times one small record written as chunks into a byte vector and read back through the same
 * stream. The writer and reader helpers must name the fields in the same order, since the fields
 * are told apart by their position in the sequence.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/chunk.h"
#include "core/stream_mem.h"

namespace {

// A typical small record: numbers, two wide texts, a fixed label and a reserved chunk.
struct Record {
    int32_t number = 7;
    double value = 1.5;
    std::wstring name = L"Bearing housing, drive end";
    std::wstring unit = L"mm/s";
    char label[128] = "channel 1";
    int32_t reserved = 0;
};

bool write_record(r6600::Stream& s, Record& r) {
    uint32_t size = 4 + 4 + 8 + r6600::wstring_chunk_size(r.name) +
                    r6600::wstring_chunk_size(r.unit) + r6600::fixed_string_chunk_size(r.label) + 4;
    r6600::ChunkWriter w;
    // The chain stops at the first failing step, so End runs only when all the fields were
    // written.
    return w.Begin(s, size) && w.WriteInt32(r.number) && w.WriteDouble(r.value) &&
           w.WriteWString(r.name) && w.WriteWString(r.unit) && w.WriteFixedString(r.label) &&
           w.WriteEmptyChunk(r.reserved) && w.End();
}

bool read_record(r6600::Stream& s, Record& r) {
    r6600::ChunkReader c;
    return c.Begin(s) && c.ReadInt32(r.number) && c.ReadDouble(r.value) && c.ReadWString(r.name) &&
           c.ReadWString(r.unit) && c.ReadFixedString(r.label) && c.SkipChunk(r.reserved) &&
           c.End();
}

void BM_ChunkRecordRoundTrip(benchmark::State& state) {
    Record written;
    std::vector<uint8_t> bytes;
    bytes.reserve(256);
    r6600::StreamMem s;
    for (auto _ : state) {
        // clear keeps the vector's capacity, so later rounds reuse the storage.
        bytes.clear();
        s.AttachVector(&bytes);
        write_record(s, written);
        s.Rewind();
        Record read;
        benchmark::DoNotOptimize(read_record(s, read));
        benchmark::DoNotOptimize(read.name.data());
    }
    // bytes still holds the last record here; the factor 2 counts it once written and once read.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()) * 2);
}
BENCHMARK(BM_ChunkRecordRoundTrip);

}  // namespace
