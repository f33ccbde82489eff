#pragma once
// DeviceFramePipeline: the part of a measuring device (KT7Device) between the blocks of its
// signal source and the per-cycle processing. It re-assembles whole board frames from the
// blocks (which ignore frame boundaries), checks their headers, lets the frame decoder
// (acquisition/board/board_frame_decoder.h, the one decoder of the program) turn them into four
// channel sample blocks and, for every completed block:
//   - reports each enabled channel's overload and sensor-supply fault, and each DC
//     channel's invalid value, to the board status;
//   - removes DC from the AC channels of an AC-coupled board and runs a channel's sensor
//     linearisation filter (a "<sensor name>.lin" file in the sensors directory);
//   - writes the optional DC log (dc_log_setup.h);
//   - fills the mark track, one byte per sample, that the processors read: the tacho
//     bits, the accepted speed pulses, level crossings of one AC channel, or zeros.
// Beside the mark track it keeps the speed-check track, one double per sample of a block,
// which the device fills with the run's spectral speed-check value (zero without one).
//
// Frames are copied once, from the blocks into one frame buffer; filters work in place on
// the decoder's blocks; nothing is allocated per frame.
//
// Threads: the device's measurement-loop thread only. Listeners, the DC providers and the
// tacho processor stay registered across passes.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "dsp/dc_blocker.h"
#include "dsp/iir_filter.h"
#include "dsp/level_crossing.h"
#include "dsp/pulse_rate.h"
#include "dsp/signal_listener.h"
#include "acquisition/board/board_frame_decoder.h"

class BoardStatus;
class DcValueHolder;
class Logger;
class PulseRateObject;
class SignalSource;

namespace r6600 {
struct BoardChannelSelection;
}

// How the mark track of a device is made; the device's owner fills it from the module's
// tacho settings before the loop starts.
struct PipelineOptions {
    bool tachoMarks = false;        // the tacho input bits
    bool speedPulseMarks = false;   // the decoder's accepted speed pulses
    bool markFirstSample = false;   // the device marks the first sample of a measurement
    bool crossingMarks = false;     // level crossings of markChannel at markLevel
    uint8_t markChannel = 0;        // AC channel 0 to 3
    double markLevel = 0.0;         // in the channel's unit
    bool speedFromChannel = false;  // tacho pulses and speed derived from markChannel
    double speedHysteresis = 0.0;
};

class DeviceFramePipeline {
  public:
    // Header check results.
    static constexpr int32_t kHeaderGood = 0;
    static constexpr int32_t kHeaderLetters = 1;
    static constexpr int32_t kHeaderChecksum = 2;
    static constexpr int32_t kHeaderCounter = 3;
    // The largest frame a format may ask for: blocks of 8 x this many samples.
    static constexpr int32_t kMaxBlockLength8 = 1048576;
    static constexpr int32_t kFilterSettleSeconds = 3;

    DeviceFramePipeline();
    ~DeviceFramePipeline();
    DeviceFramePipeline(const DeviceFramePipeline&) = delete;
    DeviceFramePipeline& operator=(const DeviceFramePipeline&) = delete;

    // Prepares a pass from the source's format and settings and the device's options
    // (kept by reference; they must outlive the pass). tripleOutput asks the decoder for
    // blocks of three frames at 196608 Hz. Throws utils::UtilsError (the device records
    // status error 4) for a format whose frames cannot be decoded ("Err frame format") or
    // a linearisation file that cannot be loaded ("Err starting lin", "Err initializing
    // iir").
    void Setup(SignalSource& source, const PipelineOptions& options, bool tripleOutput);
    // Frees the frame buffer and the tracks; nothing decodes until the next Setup.
    void Release();

    // The next frame of the block: true with a whole frame (the block pointer and remaining
    // count advanced past it), false when the block ran out first (its bytes kept for the
    // next block). A frame that lies whole in the block is used where it is (the block must
    // stay valid until the frame is decoded, as a source's block does until its next one);
    // one split over blocks is put together in the frame buffer.
    bool AssembleFrame(const uint8_t*& block, uint32_t& remaining);
    // The header of the assembled frame: kHeaderGood, kHeaderLetters, kHeaderChecksum, or,
    // when the counter is tested, kHeaderCounter for a counter other than the expected one.
    // The first frame after a transfer start (counterValid clear) sets the expectation.
    int32_t CheckHeader(bool testCounter, uint8_t& expectedCounter, bool& counterValid) const;
    // The 16 header bytes of the assembled frame.
    const uint8_t* GetHeader() const;
    // Decodes the assembled frame; at the end of a block runs the block steps above.
    void DecodeFrame();
    // Before a transfer: the decoder's block state, the level crossing of the mark track,
    // the speed estimate, the frame buffer and the DC log count start anew.
    void ResetForStart();
    // The settling blocks of the pass, for the decoder's fault holds.
    void SetSettleBlocks(int32_t count);
    // 3 when a channel has a linearisation filter (its settling time), else 0.
    int32_t SettleSeconds() const;
    void NotifyConsumersStop();

    bool AddSignalListener(std::shared_ptr<SignalAnalysis::AcSignalListener> listener,
                           int32_t channel);
    bool AddDcListener(std::shared_ptr<SignalAnalysis::DcSignalListener> listener, int32_t channel);
    bool AddTachoListener(std::shared_ptr<SignalAnalysis::TachoSignalListener> listener,
                          int32_t channel);
    void SetDcProvider(int32_t channel, std::shared_ptr<DcValueHolder> provider);
    void SetTachoProcessor(std::shared_ptr<PulseRateObject> processor);

    // The 3-byte code of a value for channel 0 to 3 (for writers of frames).
    std::array<uint8_t, 3> EncodeSample(int32_t channel, double value) const;
    // The codes of count values, each in the low three bytes of codes[i] (BoardFrameDecoder).
    void EncodeCodes(int32_t channel, const double* values, int32_t count,
                     uint32_t* codes) const;
    // Letters and checksum of a 16-byte header.
    static bool IsValidHeader(r6600::BlockHeader header);

    // --- The decoded block (valid after Setup) ---

    const BoardFrameDecoder& GetDecoder() const { return decoder; }
    int32_t GetSamplesPerBlock() const { return decoder.GetSamplesPerBlock(); }
    int32_t GetSampleRate() const;
    // A block has just been completed by the last DecodeFrame.
    bool IsBlockComplete() const;
    double* GetChannelSamples(int32_t c) { return decoder.GetChannelSamples(c); }
    const double* GetChannelSamples(int32_t c) const { return decoder.GetChannelSamples(c); }
    uint8_t* GetMarkTrack() { return markTrack.data(); }
    const uint8_t* GetMarkTrack() const { return markTrack.data(); }
    double* GetSpeedCheckTrack() { return speedCheckTrack.data(); }
    const double* GetSpeedCheckTrack() const { return speedCheckTrack.data(); }
    int64_t GetFrameBytes() const { return frameBytes; }
    // The speed track holds a measured speed: the tacho input's pulses are read as the speed
    // (not taken as trigger marks), or an input carries the amplitude tacho. Otherwise the
    // track stays 0 whatever the shaft does.
    bool MeasuresSpeed() const { return measuresSpeed; }

  private:
    void CheckFormat(const r6600::RecordingFormat& format) const;
    void LoadLinearisation(const SignalSource& source);
    void SetupDcLog(const SignalSource& source);
    // The frame AssembleFrame put together last (the frame buffer before the first).
    std::span<const uint8_t> AssembledFrame() const;
    void ReportBlock();
    void WriteDcLogLine();
    void FillMarkTrack();

    const r6600::BoardChannelSelection* settings = nullptr;  // the source's; not owned
    BoardFrameDecoder decoder;
    std::array<DcBlocker, 4> dcBlockers;
    std::array<std::unique_ptr<IirFilter>, 4> iirFilters;
    BoardStatus* status = nullptr;             // the source's; not owned
    const PipelineOptions* options = nullptr;  // the device's; not owned
    bool useDcBlocking = false;
    bool measuresSpeed = false;
    std::array<bool, 4> supplyOn{};

    int64_t frameFill = 0;
    int64_t frameBytes = 0;
    std::vector<uint8_t> frameBuffer;
    const uint8_t* frame = nullptr;  // the assembled frame: in the frame buffer or the block
    std::vector<uint8_t> markTrack;
    std::vector<double> speedCheckTrack;  // the check value per sample; written by the device

    LevelCrossing trackCrossing;
    LevelCrossing speedCrossing;
    PulseRateEstimator pulseRate;

    std::unique_ptr<Logger> dcLog;
    std::vector<int32_t> dcLogChannels;
    int32_t dcLogCount = 0;
    int32_t dcLogInterval = 0;
};
