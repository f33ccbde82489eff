/*
 * Times conversions of text to UTF-16LE and back, and from code page 1250, on strings of one
 * repeated non-ASCII character.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "platform/code_page.h"
#include "platform/utf16.h"

namespace {

void BM_Utf16RoundTrip(benchmark::State& state) {
    std::wstring text(static_cast<size_t>(state.range(0)), L'\u0159');
    for (auto _ : state) {
        std::string bytes;
        platform::append_utf16le(bytes, text);
        benchmark::DoNotOptimize(platform::decode_utf16le(bytes.data(), bytes.size()));
    }
    // U+0159 fits one UTF-16 unit, so a character counts two bytes, and the round trip counts
    // once: 4096 characters make 8192 bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * 2);
}
BENCHMARK(BM_Utf16RoundTrip)->Arg(64)->Arg(4096);

void BM_DecodeCp1250(benchmark::State& state) {
    std::string bytes(static_cast<size_t>(state.range(0)), '\xF8');
    std::wstring out;
    for (auto _ : state) benchmark::DoNotOptimize(platform::decode_code_page(bytes, 1250, out));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DecodeCp1250)->Arg(64)->Arg(4096);

}  // namespace
