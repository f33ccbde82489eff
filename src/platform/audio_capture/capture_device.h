#pragma once
// CaptureDevice: sound capture from one device of the sound system, in place of the
// Windows wave-input functions. The device delivers interleaved frames of signed 24-bit
// samples, 3 bytes each, least significant byte first, at exactly the rate asked for.
//
// Steps, in this order, each answering false with ErrorText() on failure:
//   Open      the device with channels, rate and sample format (a device that cannot give
//             the rate or the format fails here);
//   Configure the period (frames per ReadPeriod) and a buffer of at least four periods;
//   Prepare   the stream for capture;
//   Start     the capture;
//   ReadPeriod, repeatedly: one period, waiting at most the given time;
//   Drop      stops the capture and drops what is queued;
//   Release   frees what Configure set up;
//   Close.
// Drop, Release and Close may be called after any failed step.
//
// Back ends: ALSA (alsa_capture.h) and an in-memory fake for tests (fake_capture.h).
// make_capture_device gives the one installed by set_capture_factory, ALSA by default.
//
// Threads: one object is used by one thread at a time (the sound-card source's reader).
// The factory is installed before any source starts.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace audio_capture {

inline constexpr uint32_t kBytesPerSample = 3;
inline constexpr uint32_t kMinBufferPeriods = 4;

struct CaptureFormat {
    std::string device;  // the sound system's device name ("default", "plughw:1")
    uint32_t channels = 1;
    uint32_t rate_hz = 65536;
    uint32_t period_frames = 8192;  // frames of one ReadPeriod
};

enum class ReadResult {
    kPeriod,    // a whole period is in Period()
    kTimedOut,  // the time ran out; what was read so far is kept for the next call
    kOverrun,   // the device lost samples; capture goes on, the partial period is dropped
    kFailed,    // the device cannot go on (ErrorText)
};

class CaptureDevice {
  public:
    virtual ~CaptureDevice() = default;

    virtual bool Open(const CaptureFormat& format) = 0;
    virtual bool Configure() = 0;
    virtual bool Prepare() = 0;
    virtual bool Start() = 0;
    virtual ReadResult ReadPeriod(uint32_t timeout_ms) = 0;
    // The last whole period: period_frames x channels x 3 bytes, interleaved.
    virtual std::span<const uint8_t> Period() const = 0;
    virtual bool Drop() = 0;
    virtual bool Release() = 0;
    virtual bool Close() = 0;
    // The reason of the last failure (or of the last overrun), in the sound system's words.
    virtual std::string ErrorText() const = 0;
};

using CaptureFactory = std::function<std::unique_ptr<CaptureDevice>()>;

// Installs the back end that make_capture_device creates; an empty factory restores ALSA.
// Returns the previous one (empty for ALSA).
CaptureFactory set_capture_factory(CaptureFactory factory);
std::unique_ptr<CaptureDevice> make_capture_device();

}  // namespace audio_capture
