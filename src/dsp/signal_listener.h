#pragma once
// Receivers of the signals that a device decodes from its board frames: the samples of an
// AC channel, the value of a DC channel and the tacho track (a speed and a pulse flag per
// sample). The speed sources derive from them; the frame decoder holds them shared and
// calls them on the device's measurement-loop thread:
//
// - Setup with the module's recording format before data flows (every set-up of a pass);
// - Reset when the acquisition restarts or a pass ends early;
// - OnData for every completed block (AC, tacho) or every frame that carries DC values.
//
// Each listener keeps its module-local channel number (0 to 3; the tacho listener 0).

#include <cstdint>

namespace r6600 {
struct RecordingFormat;
}

namespace SignalAnalysis {

class SignalListener {
  public:
    explicit SignalListener(int32_t channel = 0) : channel_(channel) {}
    virtual ~SignalListener() = default;
    SignalListener(const SignalListener&) = delete;
    SignalListener& operator=(const SignalListener&) = delete;

    virtual void Setup(const r6600::RecordingFormat& format) = 0;
    virtual void Reset() = 0;

    int32_t GetChannel() const { return channel_; }

  private:
    int32_t channel_;
};

class AcSignalListener : public SignalListener {
  public:
    using SignalListener::SignalListener;
    // The channel's samples of one block (scaled values), count of them.
    virtual void OnData(const double* samples, int32_t count) = 0;
};

class DcSignalListener : public SignalListener {
  public:
    using SignalListener::SignalListener;
    // The channel's DC value of one frame.
    virtual void OnData(double value) = 0;
};

class TachoSignalListener : public SignalListener {
  public:
    using SignalListener::SignalListener;
    // Per sample of one block: the speed (revolutions per second) and the pulse flag.
    virtual void OnData(const double* speeds, const uint8_t* flags, int32_t count) = 0;
};

}  // namespace SignalAnalysis
