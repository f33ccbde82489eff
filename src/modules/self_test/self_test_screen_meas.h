#pragma once
// TestScreenMeas: a self-test page that measures the four inputs of the first board through
// the measurement engine: four stand-alone measurements, one per channel (made by the page
// from one definition), added to a new engine at each start. The page is running exactly
// while it owns an engine; Update draws and deletes the engine once its loop has ended.
// Values are read under each buffer's lock.
//
// UI thread only; the engine runs on its own threads.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "storage/data_buffer_ptr.h"
#include "modules/self_test/self_test_screen.h"

class MeasEngine;
namespace r6600 {
class DataCellTypeParam;
}

class TestScreenMeas : public TestScreen {
  public:
    // One channel's measurement as the page reads it.
    struct Reading {
        bool valid = false;  // a value is there
        double value = 0.0;
        uint32_t done = 0;    // averages done
        uint32_t wanted = 0;  // averages of the definition
        // A value with all of its averages.
        bool Complete() const { return valid && done >= wanted; }
    };

    explicit TestScreenMeas(ScreenModulTests& module);
    ~TestScreenMeas() override;

    // Every module's mode B (start mode) 0 and mode A (bump flag) ModulesModeA.
    void PrepareModules() override;
    bool IsRunning() const override { return engine_ != nullptr; }
    // A new engine with the four measurements; a failing step shows its messages in the
    // "Error" box and leaves the page idle.
    void Start() override;
    void Stop() override;
    void Update() override;

    virtual void CollectBuffers(std::vector<r6600::DataBuffer*>& out);
    virtual void Draw() { DrawLines(); }
    // The status manager's ICP flag for the run.
    virtual bool StatusFlag() const { return false; }
    virtual int ModulesModeA() const { return 1; }

    Reading ReadChannel(int channel) const;
    r6600::DataBuffer* Buffer(int channel) const { return buffers_[size_t(channel)].Get(); }
    MeasEngine* Engine() const { return engine_.get(); }
    // The averages of all four measurements.
    void SetAverages(uint32_t averages);
    // The four measurements without their readings.
    void ClearMeasurements();

  protected:
    // The four measurements of the definition on channels 0-3.
    void MakeBuffers(const r6600::DataCellTypeParam& definition);
    // "%s %d: <value> <unit>" per channel and "%d / %d" of channel 4's averages when some are
    // done.
    std::vector<PageLine> ValueLines(const std::wstring& label, const std::wstring& unit) const;

    std::array<r6600::DataBufferPtr, 4> buffers_;
    std::unique_ptr<MeasEngine> engine_;
};
