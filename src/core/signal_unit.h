#pragma once
// Unit descriptors and abscissae of signal groups.
//
// A SignalUnit says what the samples of a signal group are: a plain unit
// (SignalUnitCommon), an amplitude with its detection and display scale (SignalUnitAmpl),
// or a frequency response, response unit over excitation unit (SignalUnitFrf). Descriptors
// are immutable after construction and shared by pointer between groups and threads.
//
// A SignalAbscissa is the x axis of a group: sample i lies at x0 + i dx.

#include <cstdint>
#include <memory>
#include <string>

#include "core/unit.h"

namespace r6600 {

// Detections of SignalUnitAmpl.
constexpr int32_t kDetectionNone = 0;
constexpr int32_t kDetectionPeak = 1;        // "0-P"
constexpr int32_t kDetectionPeakToPeak = 2;  // "P-P"
constexpr int32_t kDetectionRms = 3;
// Scale of a logarithmic (dB) display; any other value is linear.
constexpr int32_t kScaleDb = 2;

class SignalUnit {
  public:
    virtual ~SignalUnit() = default;

    // The signal's unit (for a frequency response: the response unit).
    virtual const Unit& GetUnit() const = 0;
    virtual const Unit& GetDenominatorUnit() const;  // the empty unit but for responses
    virtual const Unit& GetNumeratorUnit() const;    // the empty unit but for responses
    virtual int32_t GetDetection() const { return kDetectionNone; }
    virtual int32_t GetScale() const { return 0; }
    virtual double GetReference() const { return 1.0; }  // 0 dB reference
    virtual int32_t GetAttribute() const { return 0; }
    // Same class and equal fields; descriptors of different classes never compare equal.
    virtual bool Equals(const SignalUnit& other) const = 0;
};

using SignalUnitPtr = std::shared_ptr<const SignalUnit>;

class SignalUnitCommon : public SignalUnit {
  public:
    explicit SignalUnitCommon(const Unit& unit) : unit_(unit) {}
    const Unit& GetUnit() const override { return unit_; }
    bool Equals(const SignalUnit& other) const override;

  private:
    Unit unit_;
};

class SignalUnitAmpl : public SignalUnit {
  public:
    // RMS, linear, reference 1.
    explicit SignalUnitAmpl(const Unit& unit) : SignalUnitAmpl(unit, kDetectionRms, 0, 1.0) {}
    SignalUnitAmpl(const Unit& unit, int32_t detection, int32_t scale, double reference)
        : unit_(unit), detection_(detection), scale_(scale), reference_(reference) {}

    const Unit& GetUnit() const override { return unit_; }
    int32_t GetDetection() const override { return detection_; }
    int32_t GetScale() const override { return scale_; }
    double GetReference() const override { return reference_; }
    int32_t GetAttribute() const override { return attribute_; }
    // Exact comparison of every field: a NaN reference never equals.
    bool Equals(const SignalUnit& other) const override;

  private:
    Unit unit_;
    int32_t detection_;
    int32_t scale_;
    double reference_;
    int32_t attribute_ = 0;
};

// Response (numerator) per excitation (denominator).
class SignalUnitFrf : public SignalUnit {
  public:
    SignalUnitFrf(const Unit& excitation, const Unit& response, int32_t scale = 0)
        : excitation_(excitation), response_(response), scale_(scale) {}

    const Unit& GetUnit() const override { return response_; }
    const Unit& GetDenominatorUnit() const override { return excitation_; }
    const Unit& GetNumeratorUnit() const override { return response_; }
    int32_t GetScale() const override { return scale_; }
    bool Equals(const SignalUnit& other) const override;

  private:
    Unit excitation_;
    Unit response_;
    int32_t scale_;
};

struct SignalAbscissa {
    double x0 = 0.0;  // abscissa of sample 0
    double dx = 1.0;  // step between samples
    std::wstring name;
    Unit unit = kUnitEmpty;
};

using SignalAbscissaPtr = std::shared_ptr<const SignalAbscissa>;

// Shared defaults, built on first use and never changed.
// A SignalUnitCommon on the empty unit: the unit of every new group.
const SignalUnitPtr& default_signal_unit();
// A SignalUnitCommon on the degree: the unit of phase outputs.
const SignalUnitPtr& phase_signal_unit();
// x0 0, dx 1, no name, the empty unit.
const SignalAbscissaPtr& default_signal_abscissa();

}  // namespace r6600
