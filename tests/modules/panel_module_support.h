#pragma once
// The fake engine of the module-screen tests: it records what is initialised, added,
// started, stopped and deleted, runs until stopped (or until the test clears `running`) and
// refuses every measurement when asked to.

#include <memory>
#include <string>
#include <vector>

#include "engine/meas_engine.h"
#include "storage/data_buffer.h"

namespace test {

struct EngineLog {
    int inits = 0;
    int starts = 0;
    int stops = 0;
    int closes = 0;  // engines deleted
    bool running = false;
    bool refuse = false;  // every measurement refused with "refused"
    std::vector<r6600::DataBuffer*> added;
};

class FakeEngine : public MeasEngine {
  public:
    explicit FakeEngine(EngineLog& log) : log_(log) {}
    ~FakeEngine() override { ++log_.closes; }
    bool Init(Messages&, const std::wstring&,
              std::shared_ptr<const ProcessorInitConditions>) override {
        ++log_.inits;
        return true;
    }
    bool AddMeasurement(r6600::DataBuffer* buffer, const BufferList&, int32_t&, Messages& errors,
                        Messages&) override {
        if (log_.refuse) {
            errors.push_back(L"refused");
            return false;
        }
        log_.added.push_back(buffer);
        return true;
    }
    bool EndInitialisation(Messages&, bool) override { return true; }
    bool Start(Messages&) override {
        ++log_.starts;
        log_.running = true;
        return true;
    }
    bool HasDataProcessors() const override { return !log_.added.empty(); }
    void Stop(bool, bool) override {
        ++log_.stops;
        log_.running = false;
    }
    bool IsLoopRunning() const override { return log_.running; }

  private:
    EngineLog& log_;
};

}  // namespace test
