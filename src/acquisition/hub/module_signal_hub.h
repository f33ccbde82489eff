#pragma once
// ModuleSignalHub: the signals of one measuring module for its data processors. Every cycle
// the device's frame pipeline completes four channel blocks at the module's base rate; the
// hub turns them into what the processors asked for: decimated, resampled, high-passed or
// integrated, low-passed, Qvmx-reduced, envelope-demodulated, zoomed or split into octave
// bands (one ChannelChain per channel, octave banks over the chains' stages), with the
// trigger marks delayed and thinned to each stage's rate (TriggerMarkRegistry), and the DC
// values and spectral speed checks of the channels.
//
// A processor asks once, at its run set-up, and keeps the SignalTap it receives for the
// whole run; every stage that two requests have in common is built once and shared, and
// two requests with the same stages and marks share one tap. Then, per device cycle:
//     hub.Cycle();                       // every stage computes its block
//     do { ...processors' step... } while (hub.NextSample());
// so the processors' step runs once per base-rate sample of the block (a driver may let a
// processor take a run of samples in one call and move on with SeekSample). A tap's position
// says whether its stage has a new sample at the current base-rate sample (ready), where it
// is in the stage's block (stage_index, advancing by up per ready tick) and which entry of
// the tap's mark arrays belongs to it (ready_count).
//
// Lifetime: Setup at every run set-up (it clears the previous run); requests between Setup
// and the first Cycle; taps, stages and banks stay valid until the next Setup or the hub's
// end. Requests allocate; Cycle and NextSample do not.
//
// Threads: the device's measurement-loop thread only; the hub has no lock of its own (the
// device's critical section keeps the user interface away while a cycle runs).

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "instrument/speed_check_settings.h"
#include "core/filetime.h"
#include "dsp/channel_chain.h"
#include "dsp/channel_spectrum_monitor.h"
#include "dsp/octave_filter_bank.h"
#include "dsp/signal_request.h"
#include "dsp/trigger_mark_registry.h"

class DeviceFramePipeline;

namespace r6600 {
struct RecordingFormat;
}

// Where a stage stands at the current base-rate sample; shared by every tap whose first
// stage has the same rate ratio up / down.
struct SamplePosition {
    bool ready = true;    // the stage has a new sample at this base-rate sample
    int32_t counter = 0;  // base-rate samples since the last ready tick
    int32_t down = 1;     // the stage's rate relative to the base rate is up / down
    int32_t up = 1;
    int32_t stage_index = 0;  // index of the current sample in the stage's block
    int32_t ready_count = 0;  // ready ticks so far in this block: the index into the marks
    uint32_t cycle = 0;       // counts the hub's cycles (wraps): tells one block from the next
};

// What a processor reads: one stage (two for two-channel requests, or I and Q of a zoom),
// its marks, and where it stands. Owned by the hub.
struct SignalTap {
    int32_t length = 0;  // samples per block of the first stage
    const FilterStageInfo* first_stage = nullptr;
    const FilterStageInfo* second_stage = nullptr;  // null for one-request taps
    const double* first_samples = nullptr;
    const double* second_samples = nullptr;
    const uint8_t* marks_a = nullptr;  // the trigger marks (the mark track's side)
    const uint8_t* marks_b = nullptr;  // the accepted speed pulses' side
    const uint8_t* marks = nullptr;    // marks_b when the hub runs free, else marks_a
    const SamplePosition* position = nullptr;
    std::shared_ptr<const TriggerConnector> connector;
};

// The DC values of the module for a processor: this cycle's data flag and where the
// pipeline keeps each channel's value.
struct DcValueRecord {
    bool data_flag = false;
    std::array<const double*, 4> values{};
};

class ModuleSignalHub {
  public:
    static constexpr int32_t kChannelCount = 4;

    ModuleSignalHub() = default;
    ~ModuleSignalHub() { Clear(); }
    ModuleSignalHub(const ModuleSignalHub&) = delete;
    ModuleSignalHub& operator=(const ModuleSignalHub&) = delete;

    // Run set-up, after the pipeline's set-up: clears the hub, keeps the pipeline and the
    // source's format (neither owned; both must outlive the run), the mode (0 free running;
    // the trigger parameter, a block percentage, counts only when the mode is not 0), builds
    // the four channel chains over the pipeline's channel blocks and sets the trigger marks
    // up over the mark track (side A) and the speed-pulse track (side B).
    void Setup(DeviceFramePipeline& pipeline, const r6600::RecordingFormat& source_format,
               int32_t mode, int32_t trigger_parameter);
    // Once per device cycle, after the pipeline completed a block and before any processor
    // reads a tap: every chain, the marks, the data flag, the positions, the octave banks,
    // the block's speed and the spectrum monitors.
    void Cycle();
    // The next base-rate sample: every position ticks. False once the block is done. Inline:
    // the device calls it once per sample.
    bool NextSample() {
        ++sample_index_;
        for (const auto& position : positions_) {
            if (++position->counter < position->down) {
                position->ready = false;
            } else {
                position->stage_index += position->up;
                ++position->ready_count;
                position->counter = 0;
                position->ready = true;
            }
        }
        return sample_index_ < block_length_;
    }
    // Moves straight to base-rate sample `index` of the block (0 to the block's length):
    // every position stands as `index` NextSample calls from the cycle's start would leave
    // it. For drivers that let processors take runs of samples between their calls.
    void SeekSample(int32_t index) {
        sample_index_ = index;
        for (const auto& position : positions_) {
            const int32_t down = std::max(position->down, 1);
            position->counter = index % down;
            position->ready = position->counter == 0;
            position->ready_count = index / down;
            position->stage_index = position->ready_count * position->up;
        }
    }

    // The request's stage (clamped to the corners that integration allows; the hub writes
    // the clamped corners back) and, for two-channel measurements, the second request's.
    // False, with no tap, for no request, a channel outside 0 to 3, or a chain that cannot
    // serve it; a coefficient file error throws.
    bool GetFilteredSignal(SignalRequest* request, SignalRequest* second, const SignalTap*& tap);
    // The I (first) and Q (second) stages of a zoom request; no clamping.
    bool GetZoomSignal(const SignalRequest* request, const SignalTap*& tap);
    // The request's tap and an octave bank over its first stage: an equal bank, else a new
    // one. False, with no bank, when the request fails or the bank cannot be set up.
    bool GetOctaveBank(SignalRequest* request, const OctaveRequest& octave, const SignalTap*& tap,
                       OctaveFilterBank*& bank);
    // Where the pipeline keeps the channel's DC value, and the record of the data flag
    // (made on the first call). False for a channel outside 0 to 3.
    bool GetDcValue(int32_t channel, const double*& value, DcValueRecord*& record);
    // The base rate of channel 0's chain; 0 before Setup.
    int32_t GetSampleRate() const;
    // The monitor of these settings: an equal one, else a new one on the base rate and the
    // channel of the settings' two low bits.
    ChannelSpectrumMonitor* GetSpectrumMonitor(const SpeedCheckSettings& settings);
    // For the module's record writer: the trigger connector of the stage that decimation
    // from the base rate to `rate` would give, and a count of base-rate samples converted
    // to that rate (count x up / down). No stage is kept. A rate that factors of 2 and 3
    // cannot reach gives false (null connector) and 0.
    bool GetTriggerConnectorForRate(int32_t rate,
                                    std::shared_ptr<const TriggerConnector>& connector);
    int32_t ConvertCountToRate(int32_t rate, int32_t count);
    // Seconds the stages need to settle: at least 1; the chains' high-passes and the octave
    // banks' settling factors.
    float GetSettlingTime() const;
    // Base-rate samples to discard at start: the longest spectrum-monitor window or four
    // times the largest mark delay, whichever is larger.
    int32_t GetWarmUpSamples() const;
    // Deletes every chain, tap, position, octave bank, spectrum monitor and the DC record.
    void Clear();

    // --- State the device writes and the processors read ---
    int32_t mode = 0;
    bool mode_above_2 = false;      // the mode is none of 0, 1, 2
    bool free_running = true;       // mode 0
    int32_t trigger_parameter = 0;  // 0 when free running
    bool data_flag = false;         // this cycle brought data for triggered processing
    double block_speed = 0.0;       // the first speed of the decoder's speed track
    bool speed_valid = false;       // the module measures its speed (the track is not just 0)
    r6600::FILETIME now_time = 0;
    int32_t now_bias = 0;  // minutes
    r6600::FILETIME start_time = 0;
    int32_t start_bias = 0;

    DeviceFramePipeline* Pipeline() const { return pipeline_; }
    const r6600::RecordingFormat* SourceFormat() const { return source_format_; }
    int32_t SampleIndex() const { return sample_index_; }
    // Counts the cycles (wraps): tells one block from the next.
    uint32_t CycleCount() const { return cycle_count_; }
    int32_t BlockLength() const { return block_length_; }
    int32_t PositionCount() const { return static_cast<int32_t>(positions_.size()); }
    std::size_t TapCount() const { return taps_.size(); }
    const ChannelChain& Chain(int32_t channel) const { return *chains_.at(channel); }
    const TriggerMarkRegistry& TriggerRegistry() const { return trigger_registry_; }
    std::size_t OctaveBankCount() const { return octave_banks_.size(); }

  private:
    bool ValidChannel(int32_t channel) const {
        return channel >= 0 && channel < static_cast<int32_t>(chains_.size());
    }
    // The tap of the stages with the first stage's marks; false when the stage's rate
    // leaves no whole mark per block.
    bool ServeTap(const FilterStageInfo& first, const FilterStageInfo* second,
                  const SignalTap*& tap);
    // The tap of these stages and marks: an equal one, else a new one.
    const SignalTap* FindOrAddTap(const FilterStageInfo& first, const FilterStageInfo* second,
                                  std::shared_ptr<const TriggerConnector> connector);
    // Down, up, delay and length of the stage that decimation to the rate would give.
    bool DescribeRate(int32_t rate, FilterStageInfo& out) const;

    DeviceFramePipeline* pipeline_ = nullptr;                // not owned
    const r6600::RecordingFormat* source_format_ = nullptr;  // not owned
    int32_t block_length_ = 0;
    int32_t sample_index_ = 0;
    uint32_t cycle_count_ = 0;
    const uint8_t* mark_track_ = nullptr;  // the pipeline's
    const double* speed_track_ = nullptr;  // the decoder's
    std::vector<std::unique_ptr<SamplePosition>> positions_;
    std::vector<std::unique_ptr<SignalTap>> taps_;
    std::vector<std::unique_ptr<ChannelChain>> chains_;
    std::vector<std::unique_ptr<OctaveFilterBank>> octave_banks_;
    TriggerMarkRegistry trigger_registry_;
    std::unique_ptr<DcValueRecord> dc_record_;
    // A monitor with the settings it was asked for: they tell monitors apart, while the
    // monitor itself keeps only what shapes its search.
    struct SpectrumMonitorEntry {
        SpeedCheckSettings settings;
        std::unique_ptr<ChannelSpectrumMonitor> monitor;
    };
    std::vector<SpectrumMonitorEntry> spectrum_monitors_;
};
