#pragma once
// Cached statistics of one channel packet of a signal group.
//
// Each packet (core/signal_group.h) holds one characteristics object; its class also tells
// readers what kind of signal the packet holds (SignalCharacteristicsAmpl: an amplitude
// spectrum, SignalCharacteristicsTime: a time signal). The statistics classes cache the
// peak (largest absolute sample) and a running maximum of the peaks since the last
// Invalidate2; new samples invalidate only the peak, a new unit also the maximum.
//
// Values: kNotComputed (minus the largest double) marks a cache not computed yet; a packet
// without samples has the invalid value (the largest double) as its peak.
//
// Not thread-safe: used under the lock of the holder of the group (the measurement buffer).

#include <memory>

namespace r6600 {

class SignalPacket;

constexpr double kNotComputed = -1.7976931348623157e308;

// No statistics: PeakAbs and Maximum are 0. Its shared default object
// (default_signal_characteristics) is attached to many packets and never changes, so the
// base class keeps no packet.
class SignalCharacteristics {
  public:
    virtual ~SignalCharacteristics() = default;

    // A new object of the same class, nothing computed, attached to no packet.
    virtual std::shared_ptr<SignalCharacteristics> Clone() const;
    // New samples: the peak must be computed again.
    virtual void Invalidate() {}
    // New unit: the running maximum starts again.
    virtual void Invalidate2() {}
    virtual double PeakAbs() { return 0.0; }
    virtual double Maximum() { return 0.0; }

    // The packet whose samples these statistics describe (SignalPacket::SetCharacteristics).
    virtual void Attach(const std::shared_ptr<const SignalPacket>& packet);
    // The attached packet, null when there is none (or it is gone).
    std::shared_ptr<const SignalPacket> GetPacket() const { return packet_.lock(); }

  protected:
    std::weak_ptr<const SignalPacket> packet_;  // not owned
};

class SignalCharacteristicsCommon : public SignalCharacteristics {
  public:
    std::shared_ptr<SignalCharacteristics> Clone() const override;
    void Invalidate() override { peak_ = kNotComputed; }
    void Invalidate2() override { maximum_ = kNotComputed; }
    // The cached peak; computed from the attached packet's samples when not computed.
    double PeakAbs() override;
    // The running maximum, after computing the peak when it is not computed.
    double Maximum() override;
    void Attach(const std::shared_ptr<const SignalPacket>& packet) override;

  protected:
    double peak_ = kNotComputed;
    double maximum_ = kNotComputed;
};

// Amplitude spectra.
class SignalCharacteristicsAmpl : public SignalCharacteristicsCommon {
  public:
    std::shared_ptr<SignalCharacteristics> Clone() const override;
};

// Time signals.
class SignalCharacteristicsTime : public SignalCharacteristicsCommon {
  public:
    std::shared_ptr<SignalCharacteristics> Clone() const override;
};

// The shared statistics-free object of packets without a class of their own.
const std::shared_ptr<SignalCharacteristics>& default_signal_characteristics();

}  // namespace r6600
