#include "acquisition/board/board_frame_decoder.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <immintrin.h>

#include "instrument/instrument_globals.h"
#include "acquisition/board/dc_value_holder.h"
#include "acquisition/board/pulse_rate_object.h"
#include "platform/dsp/vector_unit.h"
#include "system/program_log.h"

namespace {

std::atomic<bool> g_board_reports_battery{false};

constexpr int32_t kGlitchFactor = 8;
constexpr int32_t kGlitchLimit = 10;
constexpr int32_t kMaxCode = 0x7FFFFF;

bool valid_channel(int32_t c) {
    return c >= 0 && c < 4;
}

int32_t big_endian_word(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>((p[0] << 8) | p[1]));
}

uint16_t big_endian_code(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

void decode_temperature(const uint8_t* p, BoardTemperature& t) {
    t.raw = big_endian_code(p);
    t.value = t.raw * 0.02 - 273.15;
    t.noSensor = t.raw == BoardFrameDecoder::kNoTemperatureSensor;
    t.error = (t.raw & 0x8000) != 0 && !t.noSensor;
}

// Why the format cannot be decoded, or empty. Everything that sizes an allocation or indexes
// an array is checked here, since the format may come from a damaged or crafted recording.
std::wstring format_problem(const r6600::RecordingFormat& format) {
    if (format.selection.sampleRate <= 0)
        return fmt::sprintf(L"sampling rate %d", format.selection.sampleRate);
    if (format.blockLength < 1 || format.blockLength > BoardFrameDecoder::kMaxBlockLength)
        return fmt::sprintf(L"block length %d", format.blockLength);
    if (format.frameHeaderBytes != BoardFrameDecoder::kHeaderBytes)
        return fmt::sprintf(L"frame header of %d bytes", format.frameHeaderBytes);
    std::array<bool, 4> seen{};
    for (int32_t c : format.channelOrder) {
        // Each channel exactly once: a repeated entry would read more samples per instant
        // than the frame holds.
        if (!valid_channel(c) || seen[static_cast<size_t>(c)])
            return fmt::sprintf(L"channel order %d %d %d %d", format.channelOrder[0],
                                format.channelOrder[1], format.channelOrder[2],
                                format.channelOrder[3]);
        seen[static_cast<size_t>(c)] = true;
    }
    if (format.tachoDelay < 0 || format.tachoDelay > BoardFrameDecoder::kMaxTachoDelay)
        return fmt::sprintf(L"tacho delay %d", format.tachoDelay);
    return {};
}

bool usable_sensitivity(float s) {
    return std::isfinite(s) && s != 0.0f;
}

// Every-n-th counting needs a whole divider that is a count of pulses: 2 or more.
bool whole_divider(double divider) {
    return std::isfinite(divider) && divider == std::floor(divider) && divider >= 2.0 &&
           divider <= static_cast<double>(std::numeric_limits<int32_t>::max());
}

// Step of a hold counter at the end of a block.
void hold_step(uint8_t latched, int32_t hold, int32_t& counter, uint8_t& held) {
    if (latched != 0) {
        counter = hold;
        held = 1;
    } else if (counter > 0) {
        --counter;
        held = counter > 0 ? 1 : 0;
    } else {
        held = 0;
    }
}

}  // namespace

void set_board_reports_battery(bool on) {
    g_board_reports_battery.store(on);
}

bool board_reports_battery() {
    return g_board_reports_battery.load();
}

BoardFrameDecoder::BoardFrameDecoder() : format_(r6600::default_recording_format()) {
    TakeGeometry(format_, false);
}

BoardFrameDecoder::~BoardFrameDecoder() = default;

void BoardFrameDecoder::TakeGeometry(const r6600::RecordingFormat& format, bool headerFirst) {
    const int64_t blockLength = format.blockLength;
    enabledCount_ = 0;
    for (int32_t c : format.channelOrder) {
        if (format.IsAcEnabled(c))
            enabledInOrder_[static_cast<size_t>(enabledCount_++)] = c;
    }
    groupBytes_ = 24 * static_cast<int64_t>(format.GetChannelCount()) + 1;
    dataBytes_ = groupBytes_ * blockLength;
    frameBytes_ = dataBytes_ + kHeaderBytes;
    headerOffset_ = headerFirst ? 0 : dataBytes_;
    dataOffset_ = headerFirst ? kHeaderBytes : 0;
    for (size_t c = 0; c < 4; ++c) {
        const float s = format.acSensors[c].sensitivity;
        const double sensitivity = usable_sensitivity(s) ? s : 1.0;
        channels_[c].factor = static_cast<double>(format.acFactors[c]) * kSampleScale / sensitivity;
        channels_[c].icpOn = format.acSensors[c].icp;
    }
}

void BoardFrameDecoder::Release() {
    setUp_ = false;
    for (Channel& ch : channels_)
        std::vector<double>().swap(ch.samples);
    std::vector<uint8_t>().swap(rawPulses_);
    std::vector<uint8_t>().swap(processedPulses_);
    std::vector<double>().swap(speeds_);
    tachoDelay_.Free();
    hasCounter_ = false;
    samplesPerBlock_ = 0;
    position_ = 0;
}

bool BoardFrameDecoder::CanDecode(const r6600::RecordingFormat& format, std::wstring* problem) {
    std::wstring why = format_problem(format);
    const bool ok = why.empty();
    if (problem != nullptr)
        *problem = std::move(why);
    return ok;
}

bool BoardFrameDecoder::Setup(const r6600::RecordingFormat& format, bool headerFirst,
                              bool speedEstimate, bool tripleOutput) {
    Release();
    const std::wstring problem = format_problem(format);
    if (!problem.empty()) {
        ProgramLog().Log(0, L"BoardFrameDecoder::Setup: format refused (%s)", problem);
        return false;
    }
    format_ = format;
    speedEstimate_ = speedEstimate && !pulseRateObject_;

    const int32_t rate = format_.selection.sampleRate;
    const int32_t blockSamples = 8 * format_.blockLength;
    multiplier_ = tripleOutput && rate == kTripleRate && blockSamples % 3 != 0 ? 3 : 1;
    samplesPerBlock_ = blockSamples * multiplier_;

    for (const std::shared_ptr<SignalAnalysis::SignalListener>& consumer : allConsumers_)
        consumer->Setup(format_);

    const size_t s = static_cast<size_t>(samplesPerBlock_);
    rawPulses_.assign(s, 0);
    processedPulses_.assign(s, 0);
    speeds_.assign(s, 0.0);
    const double divider = format_.tacho.pulsesPerRevolution;
    hasCounter_ = speedEstimate_ && whole_divider(divider);
    if (hasCounter_)
        everyNth_.Init(static_cast<int32_t>(divider));

    TakeGeometry(format_, headerFirst);
    for (size_t c = 0; c < 4; ++c) {
        Channel& ch = channels_[c];
        ch.icpLatch = ch.overloadLatch = 0;
        ch.icpHeld = ch.overloadHeld = ch.dcInvalidHeld = 0;
        ch.icpCounter = ch.overloadCounter = ch.dcCounter = 0;
        ch.samples.assign(s, 0.0);
        ch.dcValue = 0.0;
        ch.dcInvalid = 0;
        if (!usable_sensitivity(format_.acSensors[c].sensitivity))
            ProgramLog().Log(0, L"BoardFrameDecoder::Setup: channel %d sensitivity %g, 1.0 used",
                             static_cast<int>(c), format_.acSensors[c].sensitivity);
    }

    tachoDelay_.Init(format_.tachoDelay);
    estimator_.Init(rate, divider, format_.tacho.minimumSpeed, kGlitchFactor, kGlitchLimit);
    decodedTime_ = 0.0;
    frameDuration_ = static_cast<double>(blockSamples) / rate;
    position_ = samplesPerBlock_;
    setUp_ = true;
    return true;
}

void BoardFrameDecoder::Reset() {
    decodedTime_ = 0.0;
    tachoDelay_.Clear();
    estimator_.Reset();
    position_ = samplesPerBlock_;
}

bool BoardFrameDecoder::DecodeFrame(std::span<const uint8_t> frame) {
    if (!setUp_ || static_cast<int64_t>(frame.size()) < frameBytes_)
        return false;
    decodedTime_ += frameDuration_;
    const uint8_t* header = frame.data() + headerOffset_;

    const bool newBlock = position_ >= samplesPerBlock_;
    if (newBlock)
        position_ = 0;
    const uint8_t icpBits = header[6];
    for (size_t c = 0; c < 4; ++c) {
        Channel& ch = channels_[c];
        const uint8_t fault = ch.icpOn && (icpBits & (0x80u >> c)) != 0 ? 1 : 0;
        if (newBlock) {
            ch.icpLatch = fault;
            ch.overloadLatch = 0;
        } else {
            ch.icpLatch |= fault;
        }
    }

    DecodeStatusWords(header);
    DecodeData(frame.data() + dataOffset_);
    if (position_ >= samplesPerBlock_)
        FinishBlock();
    return true;
}

void BoardFrameDecoder::DecodeStatusWords(const uint8_t* header) {
    const uint8_t* words = header + 7;
    if (board_reports_battery() && (header[3] & 1) != 0) {
        // The words carry the battery and the temperatures: no DC values on this frame.
        battery_.raw = big_endian_code(words);
        battery_.voltage = battery_.raw * 8.55 / 65536.0;
        battery_.status = 0;
        decode_temperature(words + 2, temperatures_[0]);
        decode_temperature(words + 4, temperatures_[1]);
        return;
    }
    for (size_t c = 0; c < 4; ++c) {
        Channel& ch = channels_[c];
        if (ch.dcSource) {
            const float v = ch.dcSource->Get();
            ch.dcValue = v;
            ch.dcInvalid = v < DcValueHolder::kInvalid ? 0 : 1;  // NaN counts as invalid
        } else {
            const int32_t word = big_endian_word(words + 2 * c);
            ch.dcValue = word * kDcScale;
            ch.dcInvalid = word == kDcInvalidWord ? 1 : 0;
        }
    }
    for (const Consumer<SignalAnalysis::DcSignalListener>& consumer : dcConsumers_)
        consumer.listener->OnData(channels_[static_cast<size_t>(consumer.channel)].dcValue);
}

namespace {

// Unpackers of count codes (a multiple of 8) of three bytes each from p on into codes.

// One 32-bit load per code: its three bytes shifted to the top and arithmetically back
// give the signed code in two operations. The byte after the last code must be readable
// (a group's tacho byte follows its codes).
struct PlainUnpack {
    void operator()(const uint8_t* p, int32_t count, int32_t* codes) const {
        static_assert(std::endian::native == std::endian::little);
        for (int32_t j = 0; j < count; ++j, p += 3) {
            uint32_t word;
            std::memcpy(&word, p, sizeof word);
            codes[j] = static_cast<int32_t>(word << 8) >> 8;
        }
    }
};

// Eight codes (24 bytes) per step: a byte shuffle puts each code's three bytes at the top
// of a 32-bit lane, an arithmetic shift brings the signed code down. The upper four codes
// are loaded from 8 bytes on (and shuffled from 4 bytes further), so that no load reaches
// past the 24 bytes.
struct Avx2Unpack {
    __attribute__((target("avx2"))) void operator()(const uint8_t* p, int32_t count,
                                                    int32_t* codes) const {
        const __m256i spread = _mm256_setr_epi8(
            -1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11,       // codes 0 to 3 from byte 0
            -1, 4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15);  // 4 to 7 from byte 8
        for (int32_t j = 0; j < count; j += 8, p += 24) {
            const __m256i bytes =
                _mm256_set_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(codes + j),
                                _mm256_srai_epi32(_mm256_shuffle_epi8(bytes, spread), 8));
        }
    }
};

// The samples of K enabled channels of a frame's data part (groups of eight instants, K
// codes of three bytes per instant, a tacho byte per group) as code x factor into the
// channels' blocks from pos on; over[k] tells whether a code of channel k reached the
// converter's limit (top bytes 0x7E to 0x82). K as a constant lets the loop unroll.
template <int32_t K, typename Unpack>
void decode_channels(Unpack unpack, const uint8_t* data, int32_t groups, int64_t groupBytes,
                     const std::array<double*, 4>& out, const std::array<double, 4>& factor,
                     int32_t pos, std::array<bool, 4>& over) {
    // The codes' extremes tell the limit once per frame instead of a test per sample.
    std::array<int32_t, 4> highest{};
    std::array<int32_t, 4> lowest{};
    for (int32_t g = 0; g < groups; ++g, pos += 8) {
        // A group's codes first into a local array: the scaling loops below then store
        // into the blocks without checking whether they overlap the frame or each other.
        std::array<int32_t, 8 * K> codes;
        unpack(data + g * groupBytes, 8 * K, codes.data());
        for (int32_t k = 0; k < K; ++k) {
            // Each channel's eight codes and values in locals first: the stores into the
            // block could otherwise change the factor and the extremes for the compiler.
            std::array<int32_t, 8> own;
            for (int32_t i = 0; i < 8; ++i)
                own[i] = codes[i * K + k];
            const double f = factor[k];
            int32_t high = highest[k];
            int32_t low = lowest[k];
            std::array<double, 8> values;
            for (int32_t i = 0; i < 8; ++i) {
                values[i] = own[i] * f;
                high = std::max(high, own[i]);
                low = std::min(low, own[i]);
            }
            highest[k] = high;
            lowest[k] = low;
            std::memcpy(out[k] + pos, values.data(), sizeof values);
        }
    }
    // Top bytes 0x7E to 0x7F are the codes from 0x7E0000 up, 0x80 to 0x82 those below
    // -0x7D0000 (0x82FFFF is -0x7D0001).
    for (int32_t k = 0; k < K; ++k)
        over[k] = highest[k] >= 0x7E0000 || lowest[k] < -0x7D0000;
}

// One channel's eight codes of a group in a vector: their extremes kept lane by lane and
// their values code x factor (the same product) stored four at a time.
__attribute__((target("avx2"), always_inline)) inline void scale_channel_codes(
    __m256i codes, __m256d factor, double* out, __m256i& highest, __m256i& lowest) {
    highest = _mm256_max_epi32(highest, codes);
    lowest = _mm256_min_epi32(lowest, codes);
    _mm256_storeu_pd(out, _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(codes)), factor));
    _mm256_storeu_pd(out + 4,
                     _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(codes, 1)), factor));
}

// decode_channels for one, two or four channels in vector lanes: each group's codes
// regrouped channel by channel with lane shuffles in place of single loads, then scaled
// eight at a time; the extremes folded at the end.
template <int32_t K>
__attribute__((target("avx2"), always_inline)) inline void decode_channels_in_lanes(
    const uint8_t* data, int32_t groups, int64_t groupBytes, const std::array<double*, 4>& out,
    const std::array<double, 4>& factor, int32_t pos, std::array<bool, 4>& over) {
    static_assert(K == 1 || K == 2 || K == 4);
    __m256i highest[K];
    __m256i lowest[K];
    __m256d f[K];
    for (int32_t k = 0; k < K; ++k) {
        highest[k] = _mm256_setzero_si256();
        lowest[k] = _mm256_setzero_si256();
        f[k] = _mm256_set1_pd(factor[static_cast<std::size_t>(k)]);
    }
    // Within each half of a vector, channel by channel: with four channels the codes of the
    // half's two instants side by side, with two channels those of its four instants.
    const __m256i pairs = K == 4 ? _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)
                                 : _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    for (int32_t g = 0; g < groups; ++g, pos += 8) {
        alignas(32) int32_t codes[8 * K];
        Avx2Unpack{}(data + g * groupBytes, 8 * K, codes);
        __m256i v[K];
        for (int32_t j = 0; j < K; ++j)
            v[j] = _mm256_load_si256(reinterpret_cast<const __m256i*>(codes + 8 * j));
        __m256i channel[K];
        if constexpr (K == 1) {
            channel[0] = v[0];
        } else if constexpr (K == 2) {
            const __m256i a = _mm256_permutevar8x32_epi32(v[0], pairs);
            const __m256i b = _mm256_permutevar8x32_epi32(v[1], pairs);
            channel[0] = _mm256_permute2x128_si256(a, b, 0x20);
            channel[1] = _mm256_permute2x128_si256(a, b, 0x31);
        } else {
            const __m256i a = _mm256_permutevar8x32_epi32(v[0], pairs);
            const __m256i b = _mm256_permutevar8x32_epi32(v[1], pairs);
            const __m256i c = _mm256_permutevar8x32_epi32(v[2], pairs);
            const __m256i d = _mm256_permutevar8x32_epi32(v[3], pairs);
            // Channels 0 and 2 of instants 0 to 3, then of 4 to 7; channels 1 and 3 likewise.
            const __m256i even0 = _mm256_unpacklo_epi64(a, b);
            const __m256i odd0 = _mm256_unpackhi_epi64(a, b);
            const __m256i even1 = _mm256_unpacklo_epi64(c, d);
            const __m256i odd1 = _mm256_unpackhi_epi64(c, d);
            channel[0] = _mm256_permute2x128_si256(even0, even1, 0x20);
            channel[1] = _mm256_permute2x128_si256(odd0, odd1, 0x20);
            channel[2] = _mm256_permute2x128_si256(even0, even1, 0x31);
            channel[3] = _mm256_permute2x128_si256(odd0, odd1, 0x31);
        }
        for (int32_t k = 0; k < K; ++k)
            scale_channel_codes(channel[k], f[k], out[static_cast<std::size_t>(k)] + pos,
                                highest[k], lowest[k]);
    }
    for (int32_t k = 0; k < K; ++k) {
        alignas(32) int32_t high[8];
        alignas(32) int32_t low[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(high), highest[k]);
        _mm256_store_si256(reinterpret_cast<__m256i*>(low), lowest[k]);
        over[static_cast<std::size_t>(k)] = *std::max_element(high, high + 8) >= 0x7E0000 ||
                                            *std::min_element(low, low + 8) < -0x7D0000;
    }
}

// The same loops compiled for AVX2 as a whole (flatten inlines the unpacker and the loops
// here), so that the scaling loops get the wider vectors as well; one, two and four channels
// in lanes.
template <int32_t K>
__attribute__((target("avx2"), flatten)) void decode_channels_avx2(
    const uint8_t* data, int32_t groups, int64_t groupBytes, const std::array<double*, 4>& out,
    const std::array<double, 4>& factor, int32_t pos, std::array<bool, 4>& over) {
    if constexpr (K == 3)
        decode_channels<K>(Avx2Unpack{}, data, groups, groupBytes, out, factor, pos, over);
    else
        decode_channels_in_lanes<K>(data, groups, groupBytes, out, factor, pos, over);
}

template <int32_t K>
void decode_codes(bool avx2, const uint8_t* data, int32_t groups, int64_t groupBytes,
                  const std::array<double*, 4>& out, const std::array<double, 4>& factor,
                  int32_t pos, std::array<bool, 4>& over) {
    if (avx2)
        decode_channels_avx2<K>(data, groups, groupBytes, out, factor, pos, over);
    else
        decode_channels<K>(PlainUnpack{}, data, groups, groupBytes, out, factor, pos, over);
}

}  // namespace

void BoardFrameDecoder::DecodeData(const uint8_t* data) {
    // Two passes over the data part, straight into the block arrays: the channels' codes,
    // then the tacho bits of each group.
    std::array<double*, 4> out{};
    std::array<double, 4> factor{};
    for (int32_t k = 0; k < enabledCount_; ++k) {
        Channel& ch = channels_[static_cast<size_t>(enabledInOrder_[static_cast<size_t>(k)])];
        out[static_cast<size_t>(k)] = ch.samples.data();
        factor[static_cast<size_t>(k)] = ch.factor;
    }
    std::array<bool, 4> over{};
    const int32_t groups = format_.blockLength;
    static const bool avx2 = platform::widest_vector_unit() != platform::VectorUnit::Baseline;
    switch (enabledCount_) {
        case 1:
            decode_codes<1>(avx2, data, groups, groupBytes_, out, factor, position_, over);
            break;
        case 2:
            decode_codes<2>(avx2, data, groups, groupBytes_, out, factor, position_, over);
            break;
        case 3:
            decode_codes<3>(avx2, data, groups, groupBytes_, out, factor, position_, over);
            break;
        case 4:
            decode_codes<4>(avx2, data, groups, groupBytes_, out, factor, position_, over);
            break;
        default:
            break;
    }
    for (int32_t k = 0; k < enabledCount_; ++k) {
        if (over[static_cast<size_t>(k)])
            channels_[static_cast<size_t>(enabledInOrder_[static_cast<size_t>(k)])].overloadLatch =
                1;
    }

    uint8_t* raw = rawPulses_.data();
    uint8_t* processed = processedPulses_.data();
    double* speeds = speeds_.data();
    int32_t pos = position_;
    // The speed changes only with the estimator's frequency: its quotient is kept until
    // then instead of dividing at every sample.
    double frequency = estimator_.frequency;
    double perRevolution = estimator_.pulses_per_revolution;
    double speed = estimator_.Speed();
    // Copies: the byte stores below could otherwise change them for the compiler.
    const bool speedEstimate = speedEstimate_;
    const bool hasCounter = hasCounter_;
    for (int32_t g = 0; g < groups; ++g) {
        const uint8_t tacho = data[g * groupBytes_ + groupBytes_ - 1];
        tachoDelay_.PushBits(tacho, raw + pos);
        uint64_t pulses;
        std::memcpy(&pulses, raw + pos, sizeof pulses);
        // Most groups carry no pulse: then the estimator only counts (when its time-out does
        // not fall inside the group), no pulse passes and the speed is one for all eight.
        if (pulses == 0 && (!speedEstimate || estimator_.TickQuiet(8))) {
            if (speedEstimate) {
                if (estimator_.frequency != frequency ||
                    estimator_.pulses_per_revolution != perRevolution) {
                    frequency = estimator_.frequency;
                    perRevolution = estimator_.pulses_per_revolution;
                    speed = estimator_.Speed();
                }
                std::fill_n(speeds + pos, 8, speed);
            }
            if (hasCounter)
                everyNth_.Tick(0);  // no flag: once leaves what eight times would
            std::memset(processed + pos, 0, 8);
            pos += 8;
            continue;
        }
        for (int32_t i = 0; i < 8; ++i) {
            const uint8_t pulse = raw[pos];
            uint8_t passed = pulse;
            if (speedEstimate) {
                bool ready = false;
                estimator_.Tick(pulse != 0, ready);
                passed = ready ? 1 : 0;
                if (estimator_.frequency != frequency ||
                    estimator_.pulses_per_revolution != perRevolution) {
                    frequency = estimator_.frequency;
                    perRevolution = estimator_.pulses_per_revolution;
                    speed = estimator_.Speed();
                }
                speeds[pos] = speed;
            }
            if (hasCounter)
                passed = everyNth_.Tick(passed);
            processed[pos] = passed;
            ++pos;
        }
    }
    position_ = pos;
}

void BoardFrameDecoder::FinishBlock() {
    const int32_t s = samplesPerBlock_;
    for (const Consumer<SignalAnalysis::AcSignalListener>& consumer : acConsumers_)
        consumer.listener->OnData(channels_[static_cast<size_t>(consumer.channel)].samples.data(),
                                  s);
    for (const Consumer<SignalAnalysis::TachoSignalListener>& consumer : tachoConsumers_)
        consumer.listener->OnData(speeds_.data(), processedPulses_.data(), s);
    if (pulseRateObject_)
        pulseRateObject_->Process(1, speeds_.data(), processedPulses_.data(), s, speedState_);
    else
        speedState_ = estimator_.changed ? 1 : 0;
    for (Channel& ch : channels_) {
        hold_step(ch.icpLatch, icpHold_, ch.icpCounter, ch.icpHeld);
        hold_step(ch.overloadLatch, hold_, ch.overloadCounter, ch.overloadHeld);
        hold_step(ch.dcInvalid, hold_, ch.dcCounter, ch.dcInvalidHeld);
    }
}

int32_t BoardFrameDecoder::CheckHeader(std::span<const uint8_t> frame) const {
    if (static_cast<int64_t>(frame.size()) < headerOffset_ + kHeaderBytes)
        return 1;
    return CheckHeaderAt(r6600::BlockHeader(frame.data() + headerOffset_, kHeaderBytes));
}

int32_t BoardFrameDecoder::CheckHeaderAt(r6600::BlockHeader header) {
    return r6600::block_header_kind(header);
}

bool BoardFrameDecoder::IsHeaderFirst(const uint8_t* frame, std::size_t frameBytes) {
    return r6600::block_header_at_start_only(frame, frameBytes);
}

bool BoardFrameDecoder::AddAcConsumer(std::shared_ptr<SignalAnalysis::AcSignalListener> consumer,
                                      int32_t channel) {
    if (!consumer || !valid_channel(channel))
        return false;
    allConsumers_.push_back(consumer);
    acConsumers_.push_back({std::move(consumer), channel});
    return true;
}

bool BoardFrameDecoder::AddDcConsumer(std::shared_ptr<SignalAnalysis::DcSignalListener> consumer,
                                      int32_t channel) {
    if (!consumer || !valid_channel(channel))
        return false;
    allConsumers_.push_back(consumer);
    dcConsumers_.push_back({std::move(consumer), channel});
    return true;
}

bool BoardFrameDecoder::AddTachoConsumer(
    std::shared_ptr<SignalAnalysis::TachoSignalListener> consumer, int32_t channel) {
    if (!consumer || !valid_channel(channel))
        return false;
    allConsumers_.push_back(consumer);
    tachoConsumers_.push_back({std::move(consumer), channel});
    return true;
}

void BoardFrameDecoder::NotifyConsumersStop() {
    for (const std::shared_ptr<SignalAnalysis::SignalListener>& consumer : allConsumers_)
        consumer->Reset();
}

bool BoardFrameDecoder::NeedsChannel(int32_t n) const {
    return std::any_of(acConsumers_.begin(), acConsumers_.end(),
                       [n](const auto& consumer) { return consumer.channel == n; });
}

void BoardFrameDecoder::SetDcSource(int32_t channel, std::shared_ptr<DcValueHolder> source) {
    if (valid_channel(channel))
        channels_[static_cast<size_t>(channel)].dcSource = std::move(source);
}

void BoardFrameDecoder::SetPulseRateObject(std::shared_ptr<PulseRateObject> object) {
    pulseRateObject_ = std::move(object);
}

void BoardFrameDecoder::SetHoldCounts(int32_t n) {
    icpHold_ = instrument_globals().GetStartConditionFlag() ? 0 : n;
    hold_ = n;
}

namespace {

// value / factor truncated toward zero, saturated to +-kMaxCode; NaN gives 0.
inline uint32_t encode_code(double value, double factor) {
    double q = std::trunc(value / factor);
    if (std::isnan(q))
        q = 0.0;
    return static_cast<uint32_t>(
        static_cast<int32_t>(std::clamp(q, -double{kMaxCode}, double{kMaxCode})));
}

}  // namespace

std::array<uint8_t, 3> BoardFrameDecoder::EncodeSample(int32_t channel, double value) const {
    if (!valid_channel(channel))
        return {0, 0, 0};
    const uint32_t bits = encode_code(value, channels_[static_cast<size_t>(channel)].factor);
    return {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
            static_cast<uint8_t>(bits >> 16)};
}

void BoardFrameDecoder::EncodeCodes(int32_t channel, const double* values, int32_t count,
                                    uint32_t* codes) const {
    if (!valid_channel(channel)) {
        std::fill_n(codes, std::max(count, 0), 0u);
        return;
    }
    const double factor = channels_[static_cast<size_t>(channel)].factor;
    // Plain arithmetic that vectorises: the limits are whole numbers, so saturating before
    // the truncating conversion gives encode_code's codes.
    constexpr double kLimit = kMaxCode;
    for (int32_t i = 0; i < count; ++i) {
        double q = values[i] / factor;
        q = q == q ? q : 0.0;  // NaN gives 0
        q = q < kLimit ? q : kLimit;
        q = q > -kLimit ? q : -kLimit;
        codes[i] = static_cast<uint32_t>(static_cast<int32_t>(q)) & 0xFFFFFFu;
    }
}

double BoardFrameDecoder::GetFactor(int32_t c) const {
    return valid_channel(c) ? channels_[static_cast<size_t>(c)].factor : 0.0;
}

const double* BoardFrameDecoder::GetChannelSamples(int32_t c) const {
    return valid_channel(c) ? channels_[static_cast<size_t>(c)].samples.data() : nullptr;
}

double* BoardFrameDecoder::GetChannelSamples(int32_t c) {
    return valid_channel(c) ? channels_[static_cast<size_t>(c)].samples.data() : nullptr;
}

double BoardFrameDecoder::GetDcValue(int32_t c) const {
    return valid_channel(c) ? channels_[static_cast<size_t>(c)].dcValue : 0.0;
}

const double* BoardFrameDecoder::GetDcValueAddress(int32_t c) const {
    return valid_channel(c) ? &channels_[static_cast<size_t>(c)].dcValue : nullptr;
}

bool BoardFrameDecoder::IsDcInvalid(int32_t c) const {
    return valid_channel(c) && channels_[static_cast<size_t>(c)].dcInvalid != 0;
}

bool BoardFrameDecoder::GetIcpFaultLatch(int32_t c) const {
    return valid_channel(c) && channels_[static_cast<size_t>(c)].icpLatch != 0;
}

bool BoardFrameDecoder::GetOverloadLatch(int32_t c) const {
    return valid_channel(c) && channels_[static_cast<size_t>(c)].overloadLatch != 0;
}

bool BoardFrameDecoder::IsIcpFaultHeld(int32_t c) const {
    return valid_channel(c) && channels_[static_cast<size_t>(c)].icpHeld != 0;
}

bool BoardFrameDecoder::IsOverloadHeld(int32_t c) const {
    return valid_channel(c) && channels_[static_cast<size_t>(c)].overloadHeld != 0;
}

bool BoardFrameDecoder::IsDcInvalidHeld(int32_t c) const {
    return valid_channel(c) && channels_[static_cast<size_t>(c)].dcInvalidHeld != 0;
}

const BoardTemperature& BoardFrameDecoder::Temperature(int32_t n) const {
    return temperatures_[n == 1 ? 1 : 0];
}
