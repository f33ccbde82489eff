// Speed-source records in their chunk form (SpeedSourceParam::ReadNested, as a holder reads
// its optional record) from a memory stream. A record that reads must clone, and write and
// read back, equal.

#include <memory>
#include <vector>

#include "core/speed_source_param.h"
#include "core/stream_mem.h"
#include "fuzz_target.h"

namespace r6600::fuzz {

namespace {

using Holder = std::unique_ptr<SpeedSourceParam>;

std::vector<uint8_t> nested_bytes(const SpeedSourceParam* record) {
    return written_bytes(
        [&](StreamMem& stream) { return SpeedSourceParam::WriteNested(stream, record); });
}

// A chain of kind-6 records around inner.
Holder chain(int levels, Holder inner) {
    for (int i = 0; i < levels; ++i) {
        auto outer = std::make_unique<SpeedSourceSpectrumWithLineFreqParam>();
        outer->channel = i;
        outer->line_freq_coef = 2.0;
        outer->line_freq_speed_source = std::move(inner);
        inner = std::move(outer);
    }
    return inner;
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("none", nested_bytes(nullptr));
    for (int32_t type = 0; type <= SpeedSourceServer; ++type) {
        Holder record = SpeedSourceParam::Create(type);
        out.Add("kind-" + std::to_string(type), nested_bytes(record.get()));
    }
    auto spectrum = std::make_unique<SpeedSourceSpectrumParam>();
    spectrum->channel = 3;
    spectrum->minimum_speed = 5.0;
    spectrum->minimum_peak_rms = 0.01;
    out.Add("chain-4", nested_bytes(chain(3, std::move(spectrum)).get()));

    // Hand-made edges: a chain one level too deep, an unknown kind, a chunk that claims more
    // than there is, a nested chunk of size 0.
    auto value = std::make_unique<SpeedSourceValueParam>();
    value->value = 25.0;
    out.Add("chain-5", nested_bytes(chain(4, std::move(value)).get()));
    out.Add("unknown-kind", LeBytes().i32(12).i32(99).i32(7).str());
    out.Add("size-huge", LeBytes().i32(0x7FFFFFFF).i32(6).i32(1).f64(0).str());
    out.Add("inner-size-zero", LeBytes().i32(36).i32(6).i32(1).f64(0).i32(0).f64(1).str());
}

void Input(Bytes data) {
    std::vector<uint8_t> bytes(data.begin(), data.end());
    StreamMem stream;
    stream.AttachVector(&bytes);
    Holder holder;
    if (!SpeedSourceParam::ReadNested(stream, holder) || !holder)
        return;

    Holder copy = holder->Clone();
    fuzz_check(copy && holder->Equals(*copy), "a clone of a read record differs");

    std::vector<uint8_t> again = nested_bytes(holder.get());
    fuzz_check(again.size() == static_cast<std::size_t>(8 + holder->GetSize()),
               "GetSize disagrees with what Write wrote");
    StreamMem second;
    second.AttachVector(&again);
    Holder reread;
    fuzz_check(SpeedSourceParam::ReadNested(second, reread) && reread,
               "a record written from a read one does not read");
    fuzz_check(holder->Equals(*reread), "a record written and read back differs");
}

}  // namespace r6600::fuzz
