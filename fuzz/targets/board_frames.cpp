// Board frames through the frame decoder as a device or the record player drives it: a
// frame format (the fields of a RecordingFormat that a damaged or crafted recording may
// carry) goes through BoardFrameDecoder::Setup, then the rest of the input, cut into frames
// of the decoder's frame size, through CheckHeader, IsHeaderFirst and DecodeFrame, with
// AC, DC and tacho consumers, an optional outside DC source and pulse-rate object.
//
// Input: rate, block length, frame header bytes, tacho delay, the four channel order
// entries (int32 each), the AC enable and ICP masks (a byte each), four sensitivities and
// four channel factors (float32), the tacho divider and minimum speed (float64), an option
// byte (bit 0 header first, 1 speed estimate, 2 triple output, 3 battery words, 4 pulse-rate
// object, 5 outside DC source on channel 0), the hold count (int32) and the outside DC value
// (float32); little-endian, missing bytes read as 0. The frames follow.
//
// Promises checked: Setup accepts exactly the formats with a decodable frame and then sizes
// the frame and the blocks from them; consumers always get whole blocks of the set-up size;
// a decoded sample is its 24-bit code times the channel factor, and encoding it gives that
// code back (to within one step).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/board/board_frame_decoder.h"
#include "acquisition/board/dc_value_holder.h"
#include "acquisition/board/pulse_rate_object.h"
#include "fuzz_target.h"
#include "params/block_header.h"

namespace r6600::fuzz {

namespace {

constexpr int kMaxFrames = 8;

// Reads little-endian fields; past the end every byte is 0.
class FieldReader {
  public:
    explicit FieldReader(Bytes data) : data_(data) {}
    uint8_t U8() { return pos_ < data_.size() ? data_[pos_++] : (pos_++, 0); }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(U8()) << (8 * i);
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32() {
        const uint32_t bits = U32();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    double F64() {
        uint64_t bits = U32();
        bits |= static_cast<uint64_t>(U32()) << 32;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    Bytes Rest() const { return pos_ < data_.size() ? data_.subspan(pos_) : Bytes(); }

  private:
    Bytes data_;
    std::size_t pos_ = 0;
};

struct Fields {
    RecordingFormat format = default_recording_format();
    uint8_t options = 0;
    int32_t hold = 0;
    float dcValue = 0.0f;
};

Fields read_fields(FieldReader& in) {
    Fields f;
    RecordingFormat& fmt = f.format;
    fmt.selection.sampleRate = in.I32();
    fmt.blockLength = in.I32();
    fmt.frameHeaderBytes = in.I32();
    fmt.tachoDelay = in.I32();
    for (int32_t& c : fmt.channelOrder)
        c = in.I32();
    const uint8_t enabled = in.U8();
    const uint8_t icp = in.U8();
    for (size_t c = 0; c < 4; ++c) {
        fmt.selection.acEnabled[c] = (enabled >> c) & 1;
        fmt.acSensors[c].icp = ((icp >> c) & 1) != 0;
    }
    for (AcSensorSettings& s : fmt.acSensors)
        s.sensitivity = in.F32();
    for (float& factor : fmt.acFactors)
        factor = in.F32();
    fmt.tacho.pulsesPerRevolution = in.F64();
    fmt.tacho.minimumSpeed = in.F64();
    f.options = in.U8();
    f.hold = in.I32();
    f.dcValue = in.F32();
    return f;
}

std::string field_bytes(const Fields& f) {
    const RecordingFormat& fmt = f.format;
    LeBytes out;
    out.i32(fmt.selection.sampleRate).i32(fmt.blockLength).i32(fmt.frameHeaderBytes);
    out.i32(fmt.tachoDelay);
    for (int32_t c : fmt.channelOrder)
        out.i32(c);
    uint8_t enabled = 0;
    uint8_t icp = 0;
    for (size_t c = 0; c < 4; ++c) {
        enabled |= static_cast<uint8_t>((fmt.selection.acEnabled[c] != 0 ? 1 : 0) << c);
        icp |= static_cast<uint8_t>((fmt.acSensors[c].icp ? 1 : 0) << c);
    }
    out.u8(enabled).u8(icp);
    for (const AcSensorSettings& s : fmt.acSensors)
        out.f32(s.sensitivity);
    for (float factor : fmt.acFactors)
        out.f32(factor);
    out.f64(fmt.tacho.pulsesPerRevolution).f64(fmt.tacho.minimumSpeed);
    out.u8(f.options).i32(f.hold).f32(f.dcValue);
    return out.str();
}

bool decodable(const RecordingFormat& f) {
    if (f.selection.sampleRate <= 0 || f.blockLength < 1 ||
        f.blockLength > BoardFrameDecoder::kMaxBlockLength || f.frameHeaderBytes != 16 ||
        f.tachoDelay < 0 || f.tachoDelay > BoardFrameDecoder::kMaxTachoDelay)
        return false;
    bool seen[4] = {};
    for (int32_t c : f.channelOrder) {
        if (c < 0 || c > 3 || seen[c])
            return false;
        seen[c] = true;
    }
    return true;
}

struct AcCheck : SignalAnalysis::AcSignalListener {
    using AcSignalListener::AcSignalListener;
    void Setup(const RecordingFormat&) override {}
    void Reset() override {}
    void OnData(const double* samples, int32_t count) override {
        fuzz_check(samples != nullptr && count == expected, "an AC block of the wrong size");
    }
    int32_t expected = 0;
};

struct DcCheck : SignalAnalysis::DcSignalListener {
    using DcSignalListener::DcSignalListener;
    void Setup(const RecordingFormat&) override {}
    void Reset() override {}
    void OnData(double) override {}
};

struct TachoCheck : SignalAnalysis::TachoSignalListener {
    using TachoSignalListener::TachoSignalListener;
    void Setup(const RecordingFormat&) override {}
    void Reset() override {}
    void OnData(const double* speeds, const uint8_t* flags, int32_t count) override {
        fuzz_check(speeds != nullptr && flags != nullptr && count == expected,
                   "a tacho block of the wrong size");
        for (int32_t i = 0; i < count; ++i)
            fuzz_check(flags[i] <= 1, "a pulse flag other than 0 or 1");
    }
    int32_t expected = 0;
};

struct RateObject : PulseRateObject {
    void Process(int32_t mode, double*, uint8_t*, int32_t count, uint8_t& state) override {
        fuzz_check(mode == 1 && count == expected, "the pulse-rate object got a wrong block");
        state = 1;
    }
    int32_t expected = 0;
};

int32_t code_at(const uint8_t* p) {
    return static_cast<int32_t>((static_cast<uint32_t>(p[0]) | (p[1] << 8) | (p[2] << 16)) ^
                                0x800000u) -
           0x800000;
}

// The first sample instant of a decoded frame against its bytes.
void check_first_samples(const BoardFrameDecoder& d, std::span<const uint8_t> frame,
                         int32_t firstIndex) {
    const RecordingFormat& f = d.GetFormat();
    const uint8_t* p = frame.data() + d.GetDataOffset();
    for (int32_t c : f.channelOrder) {
        if (!f.IsAcEnabled(c))
            continue;
        const int32_t code = code_at(p);
        p += 3;
        const double factor = d.GetFactor(c);
        const double got = d.GetChannelSamples(c)[firstIndex];
        if (!std::isfinite(factor)) {
            continue;
        }
        fuzz_check(got == code * factor, "a sample is not its code times the factor");
        if (factor == 0.0 || code == -8388608)
            continue;
        const std::array<uint8_t, 3> back = d.EncodeSample(c, got);
        const int32_t again = code_at(back.data());
        fuzz_check(again - code <= 1 && code - again <= 1, "encoding a decoded sample differs");
    }
}

Fields seed_fields(int32_t rate, int32_t blockLength, uint8_t enabledMask, uint8_t options) {
    Fields f;
    f.format.selection.sampleRate = rate;
    f.format.blockLength = blockLength;
    for (size_t c = 0; c < 4; ++c)
        f.format.selection.acEnabled[c] = (enabledMask >> c) & 1;
    f.options = options;
    f.hold = 2;
    f.dcValue = 3.5f;
    return f;
}

// Frames of the format as the board sends them (header last; first with option bit 0).
std::string seed_frames(const Fields& f, int count) {
    BoardFrameDecoder encoder;
    fuzz_check(encoder.Setup(f.format, false, false, false), "a seed format is refused");
    const RecordingFormat& fmt = f.format;
    std::string frames;
    for (int n = 0; n < count; ++n) {
        std::string data;
        for (int32_t g = 0; g < fmt.blockLength; ++g) {
            for (int32_t i = 0; i < 8; ++i) {
                for (int32_t c : fmt.channelOrder) {
                    if (!fmt.IsAcEnabled(c))
                        continue;
                    const double value = std::sin((g * 8 + i) * 0.3 + c) * 0.01 * (n + 1);
                    const std::array<uint8_t, 3> b = encoder.EncodeSample(c, value);
                    data.append(reinterpret_cast<const char*>(b.data()), 3);
                }
            }
            data += static_cast<char>(g % 3 == 0 ? 0x21 : 0);
        }
        std::array<uint8_t, 16> header{};
        init_block_header(header);
        header[3] = static_cast<uint8_t>(n);
        header[6] = n == 1 ? 0xA0 : 0;
        header[7] = static_cast<uint8_t>(n * 16);
        header[9] = 0x7F;
        header[10] = 0xFF;
        header[15] = xor_checksum(header.data(), 15);
        const std::string head(reinterpret_cast<const char*>(header.data()), header.size());
        frames += (f.options & 1) != 0 ? head + data : data + head;
    }
    return frames;
}

}  // namespace

void Seeds(SeedSet& out) {
    Fields one = seed_fields(65536, 4, 0b0001, 0);
    out.Add("one-channel", field_bytes(one) + seed_frames(one, 3));
    Fields four = seed_fields(65536, 2, 0b1111, 0b10010);
    four.format.channelOrder = {0, 2, 1, 3};
    four.format.tachoDelay = 3;
    four.format.tacho.pulsesPerRevolution = 2.0;
    out.Add("four-order-estimate", field_bytes(four) + seed_frames(four, 4));
    Fields triple = seed_fields(196608, 1, 0b0110, 0b101111);
    triple.format.acSensors[1].sensitivity = 0.0f;
    out.Add("triple-first-battery", field_bytes(triple) + seed_frames(triple, 5));
    Fields none = seed_fields(32768, 3, 0, 0b10);
    out.Add("no-channel", field_bytes(none) + seed_frames(none, 2));

    // Refused formats: a delay near the int limit, a huge block length, an order entry out
    // of range, a repeated order entry.
    Fields bad = one;
    bad.format.tachoDelay = 0x7FFFFFFF;
    out.Add("delay-huge", field_bytes(bad) + seed_frames(one, 1));
    bad = one;
    bad.format.blockLength = 1 << 30;
    out.Add("block-huge", field_bytes(bad));
    bad = one;
    bad.format.channelOrder = {0, 1, 7, 3};
    out.Add("order-7", field_bytes(bad) + seed_frames(one, 1));
    bad = one;
    bad.format.channelOrder = {0, 0, 1, 2};
    out.Add("order-repeat", field_bytes(bad) + seed_frames(one, 1));
    out.Token("KT7");
}

void Input(Bytes data) {
    FieldReader in(data);
    const Fields fields = read_fields(in);
    const bool headerFirst = (fields.options & 1) != 0;
    const bool estimate = (fields.options & 2) != 0;
    const bool triple = (fields.options & 4) != 0;
    set_board_reports_battery((fields.options & 8) != 0);

    BoardFrameDecoder d;
    auto ac = std::make_shared<AcCheck>(0);
    auto ac3 = std::make_shared<AcCheck>(3);
    auto tacho = std::make_shared<TachoCheck>();
    auto rate = std::make_shared<RateObject>();
    d.AddAcConsumer(ac, 0);
    d.AddAcConsumer(ac3, 3);
    d.AddDcConsumer(std::make_shared<DcCheck>(1), 1);
    d.AddTachoConsumer(tacho, 0);
    if ((fields.options & 16) != 0)
        d.SetPulseRateObject(rate);
    if ((fields.options & 32) != 0) {
        auto holder = std::make_shared<DcValueHolder>();
        holder->Set(fields.dcValue);
        d.SetDcSource(0, holder);
    }
    d.SetHoldCounts(fields.hold);

    const bool accepted = d.Setup(fields.format, headerFirst, estimate, triple);
    fuzz_check(accepted == decodable(fields.format), "Setup accepts what it should refuse");
    Bytes rest = in.Rest();
    if (!accepted) {
        fuzz_check(!d.IsSetUp() && !d.DecodeFrame(rest), "a refused decoder decodes");
        set_board_reports_battery(false);
        return;
    }
    const RecordingFormat& f = fields.format;
    const int64_t frameBytes = (24 * static_cast<int64_t>(f.GetChannelCount()) + 1) *
                                   f.blockLength + 16;
    fuzz_check(d.GetFrameBytes() == frameBytes, "the frame size differs from the format's");
    const int32_t s = d.GetSamplesPerBlock();
    fuzz_check(s == 8 * f.blockLength * d.GetBlockMultiplier(), "the block size is wrong");
    ac->expected = s;
    ac3->expected = s;
    tacho->expected = s;
    rate->expected = s;

    for (int n = 0; n < kMaxFrames && !rest.empty(); ++n) {
        const Bytes frame = rest.first(std::min<std::size_t>(rest.size(),
                                                             static_cast<std::size_t>(frameBytes)));
        rest = rest.subspan(frame.size());
        (void)d.CheckHeader(frame);
        (void)BoardFrameDecoder::IsHeaderFirst(frame.data(), frame.size());
        if (n == 1)
            d.Reset();
        const int32_t before = d.GetWritePosition();
        const bool whole = static_cast<int64_t>(frame.size()) == frameBytes;
        fuzz_check(d.DecodeFrame(frame) == whole, "a frame of the wrong size was decoded");
        if (!whole)
            break;
        const int32_t first = before >= s ? 0 : before;
        fuzz_check(d.GetWritePosition() == first + 8 * f.blockLength,
                   "the write position did not advance by one frame");
        check_first_samples(d, frame, first);
    }
    set_board_reports_battery(false);
}

}  // namespace r6600::fuzz
