#pragma once
// TriggerMarkRegistry: the trigger marks of a module's filtered signals. The frame pipeline
// marks events per base-rate sample in two byte arrays (side A: its mark track; side B: the
// decoder's speed-pulse track; 0 = no mark). A processor that reads a filtered, decimated
// stage must see the marks at the moments of the stage's samples: delayed by the stage's
// FIR group delay and thinned to its rate. The registry builds, once per distinct delay and
// per distinct decimation, the delayed and decimated copies of both arrays, and hands out a
// shared TriggerConnector naming the pair of arrays that a stage's signal tap reads.
//
// Update runs once per cycle, before any processor reads marks: the delay lines first, then
// the decimators, so that a decimator over a delay line sees this cycle's delayed marks.
//
// Lines, decimators and connectors are made during the processors' run set-up (GetConnector
// allocates) and live until the next Setup; Update allocates nothing. One owner: the hub, on
// the device's measurement-loop thread.

#include <cstdint>
#include <memory>
#include <vector>

struct FilterStageInfo;

// The two mark arrays of a tap (one byte per stage sample of the stage's rate) and their
// length.
struct TriggerConnector {
    const uint8_t* marks_a = nullptr;
    const uint8_t* marks_b = nullptr;
    int32_t length = 0;

    bool operator==(const TriggerConnector&) const = default;
};

// A mark array delayed by `delay` samples: the first `delay` outputs of a block come from the
// end of the previous block (zeros before the first).
class TriggerDelayLine {
  public:
    TriggerDelayLine(const uint8_t* source, int32_t length, int32_t delay);
    void Update();
    const uint8_t* Output() const { return buffer_.data(); }
    int32_t Delay() const { return delay_; }

  private:
    int32_t delay_;
    int32_t length_;
    const uint8_t* source_;
    std::vector<uint8_t> buffer_;  // length + delay bytes
};

// A mark array thinned to `length` entries: entry j holds the first mark of source group j
// (source_length / length samples each); later marks of the group are dropped.
class TriggerMarkDecimator {
  public:
    TriggerMarkDecimator(const uint8_t* source, int32_t source_length, int32_t length);
    void Update();
    const uint8_t* Source() const { return source_; }
    const uint8_t* Output() const { return output_.data(); }
    int32_t Length() const { return length_; }
    int32_t Factor() const { return factor_; }

  private:
    int32_t source_length_;
    const uint8_t* source_;
    int32_t length_;
    std::vector<uint8_t> output_;
    int32_t factor_;
};

class TriggerMarkRegistry {
  public:
    TriggerMarkRegistry() = default;
    TriggerMarkRegistry(const TriggerMarkRegistry&) = delete;
    TriggerMarkRegistry& operator=(const TriggerMarkRegistry&) = delete;

    // Deletes every line, decimator and connector; stores the block's arrays (not owned, one
    // byte per base-rate sample) and its length; max_delay 0.
    void Setup(const uint8_t* marks_a, const uint8_t* marks_b, int32_t block_length);
    // The connector of a stage (its delay, down factor and length): the block's arrays,
    // through the delay-line pair of the stage's delay when it is above 0, through the
    // decimator pair of block_length / down entries when down is above 1. Null when the
    // stage's rate leaves no whole mark per block.
    std::shared_ptr<const TriggerConnector> GetConnector(const FilterStageInfo& stage);
    // Moves every delay line, then every decimator, over the block's new marks.
    void Update();
    // The connector with these three values, a new one when there is none.
    std::shared_ptr<const TriggerConnector> AddConnector(const uint8_t* marks_a,
                                                         const uint8_t* marks_b, int32_t length);

    // The largest stage delay asked for since Setup, in base-rate samples.
    int32_t MaxDelay() const { return max_delay_; }
    int32_t BlockLength() const { return block_length_; }
    std::size_t DelayLineCount() const { return delay_lines_a_.size(); }
    std::size_t DecimatorCount() const { return decimators_a_.size(); }
    std::size_t ConnectorCount() const { return connectors_.size(); }

  private:
    const uint8_t* marks_a_ = nullptr;
    const uint8_t* marks_b_ = nullptr;
    int32_t block_length_ = 0;
    int32_t max_delay_ = 0;
    // Index-aligned pairs: side A and side B of one delay or one decimation.
    std::vector<std::unique_ptr<TriggerDelayLine>> delay_lines_a_;
    std::vector<std::unique_ptr<TriggerDelayLine>> delay_lines_b_;
    std::vector<std::unique_ptr<TriggerMarkDecimator>> decimators_a_;
    std::vector<std::unique_ptr<TriggerMarkDecimator>> decimators_b_;
    std::vector<std::shared_ptr<const TriggerConnector>> connectors_;
};
