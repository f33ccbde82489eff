#pragma once
// AlsaCapture: the capture device over ALSA's PCM interface (libasound). Capture is
// interleaved S24_3LE at exactly the asked rate (a "plug" device may resample to give it;
// a device that cannot fails Open). The stream is non-blocking: ReadPeriod waits with
// snd_pcm_wait for at most its time-out and keeps a part-read period for the next call. An
// overrun is recovered at once (the lost samples stay lost) and reported as kOverrun.
//
// Threads: as CaptureDevice. Nothing of ALSA shows in this header.

#include <memory>

#include "platform/audio_capture/capture_device.h"

namespace audio_capture {

class AlsaCapture : public CaptureDevice {
  public:
    AlsaCapture();
    // Closes a device left open.
    ~AlsaCapture() override;
    AlsaCapture(const AlsaCapture&) = delete;
    AlsaCapture& operator=(const AlsaCapture&) = delete;

    bool Open(const CaptureFormat& format) override;
    bool Configure() override;
    bool Prepare() override;
    bool Start() override;
    ReadResult ReadPeriod(uint32_t timeout_ms) override;
    std::span<const uint8_t> Period() const override;
    bool Drop() override;
    bool Release() override;
    bool Close() override;
    std::string ErrorText() const override;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace audio_capture
