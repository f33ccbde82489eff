/*
 * Simulates a capture device from a shared script and the steady clock. Each step goes through
 * Step, which logs its name and looks up a scripted failure; ReadPeriod logs only the periods it
 * delivers. Start sets the time and period number from which ReadPeriod works out when a period is
 * due and which frames it holds.
 */
#include "platform/audio_capture/fake_capture.h"

#include <chrono>
#include <thread>
#include <utility>

namespace audio_capture {

FakeCapture::FakeCapture(std::shared_ptr<FakeScript> script) : script_(std::move(script)) {}

// The step is logged even when it is scripted to fail. The lock is released on return, so callers
// can take it again; holding it while calling Step would deadlock.
bool FakeCapture::Step(const char* name) {
    std::lock_guard<std::mutex> guard(script_->lock);
    script_->steps.emplace_back(name);
    const auto failure = script_->failures.find(name);
    if (failure == script_->failures.end())
        return true;
    error_ = failure->second;
    return false;
}

bool FakeCapture::Open(const CaptureFormat& format) {
    if (!Step("open"))
        return false;
    std::lock_guard<std::mutex> guard(script_->lock);
    // Stored before the checks, so a test also sees a format that is then refused.
    script_->opened = format;
    if (format.channels == 0 || format.channels > script_->max_channels ||
        format.period_frames == 0) {
        error_ = "Invalid argument";
        return false;
    }
    if (script_->rates.count(format.rate_hz) == 0) {
        error_ = "Invalid argument";
        return false;
    }
    format_ = format;
    open_ = true;
    return true;
}

bool FakeCapture::Configure() {
    if (!Step("configure"))
        return false;
    period_.assign(std::size_t{format_.period_frames} * format_.channels * kBytesPerSample, 0);
    return open_;
}

bool FakeCapture::Prepare() {
    return Step("prepare") && open_;
}

bool FakeCapture::Start() {
    if (!Step("start") || !open_)
        return false;
    running_ = true;
    index_ = 0;
    started_ = std::chrono::steady_clock::now();
    return true;
}

ReadResult FakeCapture::ReadPeriod(uint32_t timeout_ms) {
    if (!running_ || period_.empty()) {
        error_ = "File descriptor in bad state";
        return ReadResult::kFailed;
    }
    uint32_t period_ms;
    {
        std::lock_guard<std::mutex> guard(script_->lock);
        period_ms = script_->period_ms;
    }
    // Due times count from Start, so a slow reader does not shift them: with period_ms 100, period
    // 2 is due 300 ms after Start.
    const auto due = started_ + std::chrono::milliseconds(uint64_t{period_ms} * (index_ + 1));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // index_ is unchanged on a time-out, so the next call waits for the same period.
    if (due > limit) {
        std::this_thread::sleep_until(limit);
        return ReadResult::kTimedOut;
    }
    std::this_thread::sleep_until(due);

    // Taken only after the sleep, so a test can use the script while the reader waits. It is then
    // held while sample runs, so that function must not lock the script itself.
    std::lock_guard<std::mutex> guard(script_->lock);
    // Failed and overrun periods use up their number too. If period 1 of 8192 frames overruns, the
    // next one starts at frame 16384, leaving a gap as real lost samples would.
    const uint64_t index = index_++;
    if (script_->failing_reads.count(index) != 0) {
        error_ = "read error";
        // Later reads fail as well until Start is called again.
        running_ = false;
        return ReadResult::kFailed;
    }
    if (script_->overruns.count(index) != 0) {
        error_ = "Broken pipe";
        return ReadResult::kOverrun;
    }
    uint8_t* out = period_.data();
    const uint64_t first = index * format_.period_frames;
    for (uint32_t f = 0; f < format_.period_frames; ++f) {
        for (uint32_t c = 0; c < format_.channels; ++c) {
            const int32_t v = script_->sample ? script_->sample(first + f, c) : 0;
            // Unsigned, so the shifts below work on the plain bit pattern. The top byte is
            // dropped: -2 becomes FE FF FF.
            const uint32_t bits = static_cast<uint32_t>(v);
            *out++ = static_cast<uint8_t>(bits);
            *out++ = static_cast<uint8_t>(bits >> 8);
            *out++ = static_cast<uint8_t>(bits >> 16);
        }
    }
    script_->steps.emplace_back("read");
    return ReadResult::kPeriod;
}

bool FakeCapture::Drop() {
    // Set before Step, so the device stops even when the drop is scripted to fail.
    running_ = false;
    return Step("drop");
}

bool FakeCapture::Release() {
    period_.clear();
    return Step("release");
}

bool FakeCapture::Close() {
    open_ = false;
    running_ = false;
    return Step("close");
}

void use_fake_capture(std::shared_ptr<FakeScript> script) {
    set_capture_factory([script] { return std::make_unique<FakeCapture>(script); });
}

}  // namespace audio_capture
