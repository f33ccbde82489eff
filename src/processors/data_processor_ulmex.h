#pragma once
// DataProcessorUlmex: a measuring point of the online machine tree (data type 52). It
// acquires nothing itself: on its device it creates hidden source measurements on the
// point's channel (velocity spectrum, acceleration spectrum, velocity RMS and, when no speed
// source is configured at all, an order spectrum) and, in every cycle in which all of them
// hold a new record, evaluates them into the speed, the machine value (velocity RMS), the
// bearing value (the level of the median-smoothed acceleration spectrum) and four fault
// values from the harmonics of the running speed (unbalance, looseness, misalignment,
// other). Each condition value feeds its long-term averaging state; the point's 2244-byte
// value block and the fault result record are published in its DataBufferUlmex. The point
// joins its machine's treshold and speed-detection groups.
//
// Ownership: the averaging states, the groups (shared) and the value block are owned; the
// buffer and the source buffers are the device's. Threads: the set-up thread for the set-up
// slots, the device's measurement-loop thread for the evaluation.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "processors/data_processor_dependent.h"
#include "storage/long_term_average.h"
#include "storage/ulmex_value_block.h"

class LongTermAveraging;
class DataProcessorSpec;
namespace r6600 {
class DataBufferSpec;
class DataBufferStatic;
class DataBufferUlmex;
struct UlmexPointSettings;
}  // namespace r6600

class DataProcessorUlmex : public DataProcessorDependentEx {
  public:
    DataProcessorUlmex();
    ~DataProcessorUlmex() override;

    void JoinTresholdGroup(std::shared_ptr<SignalAnalysis::TresholdGroup> group) override;
    void JoinSpeedDetectionGroup(
        std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> group) override;
    void AddToTresholdGroup(SignalAnalysis::TresholdGroup* group) override;
    void AddToSpeedDetectionGroup(SignalAnalysis::SpeedDetectionGroup* group) override;
    // The machine's groups the point reads (its own until the device's engine joins it to
    // the machine's shared ones).
    const std::shared_ptr<SignalAnalysis::TresholdGroup>& GetTresholdGroup() const {
        return tresholdGroup_;
    }
    const std::shared_ptr<SignalAnalysis::SpeedDetectionGroup>& GetSpeedDetectionGroup() const {
        return speedGroup_;
    }
    // The value block and the averaging states of the point (see the source).
    void OnBufferAssigned(r6600::DataBuffer* buffer) override;
    // Under the buffer's lock: every status word of its value block 0x800000.
    void OnInitFailed() override;
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    // Creates the sources and the point's own groups; false without the velocity spectrum
    // or the velocity RMS.
    bool InitOnDevice(ProcessorDevice* device, int32_t& resultCode, Messages& errors,
                      const void* arg) override;
    void OnSourcesUpdated(int32_t count) override;

    // The device's processor of the velocity-spectrum source; null without a device or one.
    DataProcessor* GetVelocitySpectrumProcessor() const;

    // --- For the tests and the engine ---
    const r6600::UlmexValueBlock& Block() const { return block_; }
    // The averaging state of a fault class (UlmexFaultClass); null when absent.
    const LongTermAveraging* Averager(int index) const { return averagers_[index].get(); }
    r6600::DataBufferSpec* OrderSource() const { return orderSource_; }
    r6600::DataBufferSpec* AccelerationSource() const { return accSource_; }
    r6600::DataBufferStatic* RmsSource() const { return rmsSource_; }
    const double* Harmonics() const { return harmonics_.data(); }

  private:
    const r6600::UlmexPointSettings& Point() const;
    void CreateAverager(int index, const std::wstring& path);

    r6600::DataBufferUlmex* ulmexBuffer_ = nullptr;  // not owned
    r6600::DataBufferSpec* orderSource_ = nullptr;   // not owned
    r6600::DataBufferSpec* velSource_ = nullptr;     // not owned
    r6600::DataBufferSpec* accSource_ = nullptr;     // not owned
    r6600::DataBufferStatic* rmsSource_ = nullptr;   // not owned
    std::shared_ptr<SignalAnalysis::TresholdGroup> tresholdGroup_;
    std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> speedGroup_;
    std::array<r6600::LongTermAverage, 6> records_;
    std::array<std::unique_ptr<LongTermAveraging>, 6> averagers_;
    r6600::UlmexValueBlock block_;
    std::array<double, 7> harmonics_{};
    std::vector<double> work_;
    std::vector<uint32_t> ranks_;
};
