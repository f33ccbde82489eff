#pragma once
// BoardFrameDecoder turns the data frames of the measurement board (and the same frames
// stored in recordings) into per-channel sample blocks, a tacho pulse track with an optional
// speed per sample, the DC values of every frame (or the battery and temperature words) and
// held ICP-fault, overload and DC-invalid indications. Writers of frames get the inverse
// sample encoder. One decoder sits in every device's frame pipeline; the record player, its
// preview and the record converter keep their own.
//
// Frame (format from the RecordingFormat, E enabled AC channels, L = block length):
//   a 16-byte header and L groups of G = 24 x E + 1 bytes, D = G x L; the header is at 0
//   (header first, data from 16) or at D (header last, what the board and our writers
//   produce). Header: "KT7", frame counter (bit 0 selects battery/temperature words when
//   the board reports them), 2 unused bytes, the ICP fault bits (bit 7 - c for channel c),
//   four big-endian signed 16-bit status words, the XOR of bytes 0 to 14.
//   Group: for sample instant i = 0..7, for k = 0..3 with c = order[k] enabled, channel
//   c's sample as 3 bytes little-endian two's complement; then the tacho byte, bit i the
//   tacho input at instant i.
// Scaling: value = code x factor[c], factor[c] = channel factor x 1725 / 1048576 /
// sensitivity (a value in the sensor's unit). A sample whose top byte is 0x7E
// to 0x82 marks the channel overloaded for the block. DC: word x 0.7354736328125, the word
// 32767 invalid.
//
// Output blocks: S = 8 x L samples per channel, three frames' worth (3 x 8 x L) when the
// triple output is asked for at 196608 Hz and 8 x L is not divisible by 3 (so a later
// decimation by 3 sees whole blocks). The consumers get a block when it is complete.
//
// Threads: one owner thread (the device's measurement loop or the player's thread) calls
// everything. The outside DC sources are the only shared objects and are read under their
// own locks. Nothing is allocated per frame.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "dsp/pulse_rate.h"
#include "dsp/signal_listener.h"
#include "params/block_header.h"
#include "storage/recording_format.h"

class DcValueHolder;
class PulseRateObject;

// Whether the boards report their battery voltage and temperatures in the status words of
// every frame with an odd counter. Process-wide, off; set before a pass starts.
void set_board_reports_battery(bool on);
bool board_reports_battery();

// The battery word of the last battery frame.
struct BoardBattery {
    uint16_t raw = 0;
    double voltage = 0.0;  // raw x 8.55 / 65536 V
    // Cleared by every battery frame; whoever shows the reading may set it.
    uint8_t status = 0;
};

// One temperature word of the last battery frame.
struct BoardTemperature {
    uint16_t raw = 0;
    double value = -273.15;  // raw x 0.02 - 273.15 degrees Celsius; -273.15 = none yet
    bool error = false;      // bit 15 set (other than 0xE12C): a sensor error code
    bool noSensor = false;   // the code 0xE12C: no sensor fitted (not an error)
};

class BoardFrameDecoder {
  public:
    static constexpr double kSampleScale = 1725.0 / 1048576.0;
    static constexpr double kDcScale = 0.7354736328125;
    static constexpr int32_t kHeaderBytes = 16;
    static constexpr int32_t kMaxBlockLength = 65536;
    // Longest tacho delay in samples: the delay line holds one byte per sample of it.
    static constexpr int32_t kMaxTachoDelay = 1 << 20;
    static constexpr int32_t kTripleRate = 196608;
    static constexpr int32_t kDcInvalidWord = 32767;
    static constexpr uint16_t kNoTemperatureSensor = 0xE12C;

    // The default format, header last; no consumers, no arrays (nothing decodes before a
    // successful Setup).
    BoardFrameDecoder();
    ~BoardFrameDecoder();
    BoardFrameDecoder(const BoardFrameDecoder&) = delete;
    BoardFrameDecoder& operator=(const BoardFrameDecoder&) = delete;

    // Takes a copy of the format and allocates the output arrays; every consumer's Setup is
    // called with the copy. A format that does not describe a decodable frame (rate not
    // positive, block length outside 1..65536, a frame header other than 16 bytes, a channel
    // order that is not a permutation of 0..3, a tacho delay outside 0..kMaxTachoDelay) is
    // refused with false before anything is allocated: the decoder then decodes nothing
    // until the next successful Setup. A sensitivity of 0 or not finite scales by 1.0 and is
    // logged. The speed estimate runs only when asked for and no pulse-rate object is set.
    // Leaves the write position so that the next frame starts a new block.
    bool Setup(const r6600::RecordingFormat& format, bool headerFirst, bool speedEstimate,
               bool tripleOutput);
    // Whether Setup would take the format: its frame can be sized and decoded. problem, when
    // given, receives why not (empty when it can).
    static bool CanDecode(const r6600::RecordingFormat& format, std::wstring* problem = nullptr);
    // The signed value of a 3-byte little-endian two's-complement sample.
    static int32_t SampleCode(const uint8_t* p) {
        return static_cast<int32_t>(
                   (static_cast<uint32_t>(p[0]) | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16)) ^
                   0x800000u) -
               0x800000;
    }
    // Decodes one frame of GetFrameBytes() bytes (the caller checked its header). False,
    // with nothing changed, when not set up or the frame is shorter.
    bool DecodeFrame(std::span<const uint8_t> frame);

    // The header at the set-up header position: 0 valid, 1 wrong letters (also a frame too
    // short to hold it), 2 wrong check byte.
    int32_t CheckHeader(std::span<const uint8_t> frame) const;
    static int32_t CheckHeaderAt(r6600::BlockHeader header);
    // True when a valid header starts the frame and none ends it (a frame with a valid
    // header at both ends counts as header last).
    static bool IsHeaderFirst(const uint8_t* frame, std::size_t frameBytes);

    // Consumers with their channel (0 to 3; false and not added otherwise or when null).
    // AC consumers get the channel's block, tacho consumers the speed and pulse tracks, at
    // the end of every block; DC consumers the channel's DC value on every frame that
    // carries DC words.
    bool AddAcConsumer(std::shared_ptr<SignalAnalysis::AcSignalListener> consumer, int32_t channel);
    bool AddDcConsumer(std::shared_ptr<SignalAnalysis::DcSignalListener> consumer, int32_t channel);
    bool AddTachoConsumer(std::shared_ptr<SignalAnalysis::TachoSignalListener> consumer,
                          int32_t channel);
    // Reset of every consumer (a pass ended early).
    void NotifyConsumersStop();
    // An AC consumer is registered for channel n.
    bool NeedsChannel(int32_t n) const;
    // An outside DC value for the channel in place of the board's word (null removes it).
    void SetDcSource(int32_t channel, std::shared_ptr<DcValueHolder> source);
    // Installs or clears (null) the outside pulse-rate object; takes effect at Setup.
    void SetPulseRateObject(std::shared_ptr<PulseRateObject> object);
    // Blocks for which a fault stays shown after it went: n for overload and DC invalid,
    // for the ICP fault n too, or 0 while the instrument keeps ICP values
    // (InstrumentGlobals::GetStartConditionFlag).
    void SetHoldCounts(int32_t n);
    // At the start of a pass: the decoded time 0, the tacho delay line and the built-in
    // speed estimator cleared, the next frame starts a new block.
    void Reset();

    // The 3-byte code of a value for channel c (0 to 3; zeros otherwise): value / factor
    // truncated toward zero and saturated to +-0x7FFFFF (FF FF 7F, 01 00 80); NaN gives 0.
    // Nothing encodes to 00 00 80, which decodes to -8388608 x factor.
    std::array<uint8_t, 3> EncodeSample(int32_t channel, double value) const;
    // The codes of count values of channel c, as EncodeSample gives them, each in the low
    // three bytes of codes[i] (for writers of whole frames); zeros for another channel.
    void EncodeCodes(int32_t channel, const double* values, int32_t count,
                     uint32_t* codes) const;

    // --- Geometry of the set-up ---
    const r6600::RecordingFormat& GetFormat() const { return format_; }
    bool IsSetUp() const { return setUp_; }
    int32_t GetSamplesPerBlock() const { return samplesPerBlock_; }
    int32_t GetBlockMultiplier() const { return multiplier_; }
    // Samples written into the current block; equal to GetSamplesPerBlock() when a block
    // has just been completed (and after Setup and Reset).
    int32_t GetWritePosition() const { return position_; }
    int64_t GetFrameBytes() const { return frameBytes_; }
    int64_t GetHeaderOffset() const { return headerOffset_; }
    int64_t GetDataOffset() const { return dataOffset_; }
    bool IsSpeedEstimateOn() const { return speedEstimate_; }
    bool HasEveryNthCounter() const { return hasCounter_; }
    double GetFactor(int32_t c) const;

    // --- Outputs (channel c from 0 to 3; S entries each) ---
    const double* GetChannelSamples(int32_t c) const;
    double* GetChannelSamples(int32_t c);
    // The tacho bits after the delay line.
    uint8_t* GetRawPulses() { return rawPulses_.data(); }
    // The pulses after the speed estimate (accepted pulses) and the every-n-th counter.
    uint8_t* GetProcessedPulses() { return processedPulses_.data(); }
    const uint8_t* GetProcessedPulses() const { return processedPulses_.data(); }
    // Revolutions per second per sample, while the decoder estimates the speed.
    double* GetSpeeds() { return speeds_.data(); }
    const double* GetSpeeds() const { return speeds_.data(); }
    // Set at the end of every block from the pulse-rate object or the estimator's change
    // flag; a pipeline that derives the speed itself writes its own.
    uint8_t GetSpeedState() const { return speedState_; }
    void SetSpeedState(uint8_t state) { speedState_ = state; }

    double GetDcValue(int32_t c) const;
    // Where channel c's DC value is kept, for readers that follow it from cycle to cycle
    // (valid while the decoder lives); null outside 0 to 3.
    const double* GetDcValueAddress(int32_t c) const;
    bool IsDcInvalid(int32_t c) const;
    bool GetIcpFaultLatch(int32_t c) const;
    bool GetOverloadLatch(int32_t c) const;
    bool IsIcpFaultHeld(int32_t c) const;
    bool IsOverloadHeld(int32_t c) const;
    bool IsDcInvalidHeld(int32_t c) const;
    BoardBattery& Battery() { return battery_; }
    const BoardTemperature& Temperature(int32_t n) const;  // n 0 or 1

    double GetDecodedTime() const { return decodedTime_; }      // seconds since Setup/Reset

  private:
    struct Channel {
        std::vector<double> samples;
        double factor = 0.0;
        bool icpOn = false;
        uint8_t icpLatch = 0;
        uint8_t overloadLatch = 0;
        uint8_t icpHeld = 0;
        uint8_t overloadHeld = 0;
        uint8_t dcInvalidHeld = 0;
        int32_t icpCounter = 0;
        int32_t overloadCounter = 0;
        int32_t dcCounter = 0;
        double dcValue = 0.0;
        uint8_t dcInvalid = 0;
        std::shared_ptr<DcValueHolder> dcSource;
    };
    template <typename Listener>
    struct Consumer {
        std::shared_ptr<Listener> listener;
        int32_t channel = 0;
    };

    // Offsets, sizes, the enabled channels in frame order and the factors of the format.
    void TakeGeometry(const r6600::RecordingFormat& format, bool headerFirst);
    void Release();
    void DecodeStatusWords(const uint8_t* header);
    void DecodeData(const uint8_t* data);
    void FinishBlock();

    bool setUp_ = false;
    bool speedEstimate_ = false;
    r6600::RecordingFormat format_;
    int32_t multiplier_ = 1;
    int32_t samplesPerBlock_ = 0;
    int32_t position_ = 0;
    int64_t headerOffset_ = 0;
    int64_t dataOffset_ = 0;
    int64_t dataBytes_ = 0;   // D
    int64_t groupBytes_ = 0;  // G
    int64_t frameBytes_ = 0;
    int32_t enabledCount_ = 0;
    std::array<int32_t, 4> enabledInOrder_{};  // the first enabledCount_ entries

    std::array<Channel, 4> channels_;
    std::vector<uint8_t> rawPulses_;
    std::vector<uint8_t> processedPulses_;
    std::vector<double> speeds_;

    FlagDelayLine tachoDelay_;
    bool hasCounter_ = false;
    EveryNthCounter everyNth_;
    PulseRateEstimator estimator_;
    std::shared_ptr<PulseRateObject> pulseRateObject_;
    uint8_t speedState_ = 0;

    BoardBattery battery_;
    std::array<BoardTemperature, 2> temperatures_;
    int32_t icpHold_ = 0;
    int32_t hold_ = 0;  // overload and DC invalid

    double frameDuration_ = 0.0;
    double decodedTime_ = 0.0;

    std::vector<Consumer<SignalAnalysis::AcSignalListener>> acConsumers_;
    std::vector<Consumer<SignalAnalysis::DcSignalListener>> dcConsumers_;
    std::vector<Consumer<SignalAnalysis::TachoSignalListener>> tachoConsumers_;
    std::vector<std::shared_ptr<SignalAnalysis::SignalListener>> allConsumers_;
};
