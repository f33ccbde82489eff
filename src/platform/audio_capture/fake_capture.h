#pragma once
// FakeCapture: an in-memory capture device for tests, driven by a shared FakeScript: the
// rates and channel counts it can give, the failure of any step with its error text, the
// sample of every frame and channel, the time a period takes to arrive, the periods whose
// read fails or overruns. It records the steps called and the format opened.
//
// A test keeps the script and installs it with use_fake_capture; every device made then
// plays it. The script's fields are read and written under its lock, so a test may look
// at `steps` while a source's reader uses the device.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/audio_capture/capture_device.h"

namespace audio_capture {

struct FakeScript {
    std::mutex lock;

    std::set<uint32_t> rates{65536};
    uint32_t max_channels = 8;
    // Step name ("open", "configure", "prepare", "start", "drop", "release", "close") to the
    // error text of its failure.
    std::map<std::string, std::string> failures;
    // The 24-bit sample of a frame (counted from Start) and channel; 0 when empty.
    std::function<int32_t(uint64_t frame, uint32_t channel)> sample;
    // Milliseconds from Start until each further period is there (0: at once).
    uint32_t period_ms = 0;
    // Periods (counted from 0) whose read fails with "read error", or that overrun.
    std::set<uint64_t> failing_reads;
    std::set<uint64_t> overruns;

    // What happened: the steps in order ("read" for every whole period), the last format.
    std::vector<std::string> steps;
    CaptureFormat opened;
};

class FakeCapture : public CaptureDevice {
  public:
    explicit FakeCapture(std::shared_ptr<FakeScript> script);

    bool Open(const CaptureFormat& format) override;
    bool Configure() override;
    bool Prepare() override;
    bool Start() override;
    ReadResult ReadPeriod(uint32_t timeout_ms) override;
    std::span<const uint8_t> Period() const override { return period_; }
    bool Drop() override;
    bool Release() override;
    bool Close() override;
    std::string ErrorText() const override { return error_; }

  private:
    // Records the step; false with its scripted error when it fails.
    bool Step(const char* name);

    std::shared_ptr<FakeScript> script_;
    CaptureFormat format_;
    std::vector<uint8_t> period_;
    std::string error_;
    bool open_ = false;
    bool running_ = false;
    uint64_t index_ = 0;  // the next period
    std::chrono::steady_clock::time_point started_;
};

// Installs a factory that makes FakeCaptures of the script.
void use_fake_capture(std::shared_ptr<FakeScript> script);

}  // namespace audio_capture
