#pragma once
// Unit views of signal groups: one output derived from one input, in another unit,
// detection or display scale (core/signal_transform.h for the frame).
//
// The output starts as an alias of the input. The holder sets the wanted unit descriptor
// with SetOutputUnit; Update compares it with the input's descriptor: when they differ and
// the conversion is not the identity, the output gets data of its own (computed channel by
// channel in Apply), otherwise it aliases the input's samples again (no copy).
//
// TransformAmplDisplayUnit   detection (input taken as RMS) and dB display of amplitudes
// TransformAmplViewUnit      linear unit conversion of amplitude spectra (factor, offset)
// TransformFrfViewUnit       view unit of a frequency response (response / excitation),
//                            with integration order and inversion
//
// Not thread-safe: every call runs under the lock of the holder.

#include <cstdint>
#include <memory>

#include "core/signal_transform.h"

namespace r6600 {

class TransformUnit : public SignalTransform {
  public:
    explicit TransformUnit(SignalGroup* input);

    void Update() override;
    void Apply(int32_t channel) override;

    // Integration order (+) or derivation (-) of the view; 0 unless a subclass says.
    virtual int32_t GetOrder() { return 0; }
    // The view is the inverse of the input.
    virtual bool IsReciprocal() { return false; }
    virtual bool IsIdentity() const = 0;
    virtual void ResetParams() = 0;
    virtual void ComputeParams(const SignalUnit& source, const SignalUnit& target) = 0;
    // Computes the output samples of the channel from the input's.
    virtual void ComputeChannel(int32_t channel) = 0;
    // The characteristics prototype of own output data; null: a clone of the input's class.
    virtual std::shared_ptr<SignalCharacteristics> CreateCharacteristics() { return nullptr; }

    // The wanted unit of the output (SignalGroup::SetUnit on it).
    void SetOutputUnit(SignalUnitPtr unit) { output_.SetUnit(std::move(unit)); }

    SignalGroup& GetOutput() { return output_; }

  protected:
    SignalGroup* input_;  // not owned
    SignalGroup output_;
};

class TransformAmplDisplayUnit : public TransformUnit {
  public:
    // Characteristics of the display output's packet 0: peak and maximum are those of the
    // input's amplitude characteristics of the same channel in the display scale, cached.
    // A clone is a plain SignalCharacteristicsAmpl: other channels compute from their own
    // samples.
    class SignalCharacteristicsAmplInDisplayUnit : public SignalCharacteristicsAmpl {
      public:
        explicit SignalCharacteristicsAmplInDisplayUnit(TransformAmplDisplayUnit* transform)
            : transform_(transform) {}
        double PeakAbs() override;
        double Maximum() override;

      private:
        int32_t Channel() const;
        TransformAmplDisplayUnit* transform_;  // not owned; owns the packet
    };

    using TransformUnit::TransformUnit;

    bool IsIdentity() const override { return factor_ == 1.0 && !dB_; }
    void ResetParams() override;
    // Uses the target only: the detection factor from RMS (when the target has a
    // detection), divided by the reference for a dB scale.
    void ComputeParams(const SignalUnit& source, const SignalUnit& target) override;
    void ComputeChannel(int32_t channel) override;
    std::shared_ptr<SignalCharacteristics> CreateCharacteristics() override;

    // One value as the view shows it: x times the factor, in dB when the scale says.
    double ConvertValue(double x) const;

    double GetFactor() const { return factor_; }

  private:
    double factor_ = 1.0;
    bool dB_ = false;
};

class TransformAmplViewUnit : public TransformUnit {
  public:
    using TransformUnit::TransformUnit;

    int32_t GetOrder() override;
    bool IsIdentity() const override { return factor_ == 1.0 && offset_ == 0.0; }
    void ResetParams() override;
    // Linear conversion between the two units; 1 and 0 when they do not convert.
    void ComputeParams(const SignalUnit& source, const SignalUnit& target) override;
    void ComputeChannel(int32_t channel) override;

  private:
    double factor_ = 1.0;
    double offset_ = 0.0;
};

class TransformFrfViewUnit : public TransformUnit {
  public:
    using TransformUnit::TransformUnit;

    // Both bring the parameters up to date first.
    int32_t GetOrder() override;
    bool IsReciprocal() override;
    bool IsIdentity() const override { return factor_ == 1.0 && order_ == 0 && !reciprocal_; }
    void ResetParams() override;
    // Reciprocal when a force unit moves from the denominator to the numerator or back;
    // factor and order from the conversions of numerator and denominator (offsets ignored).
    void ComputeParams(const SignalUnit& source, const SignalUnit& target) override;
    void ComputeChannel(int32_t channel) override;

  private:
    double factor_ = 1.0;
    int32_t order_ = 0;
    bool reciprocal_ = false;
};

}  // namespace r6600
