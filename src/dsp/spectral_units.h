#pragma once
// Conversion of a spectrum between kinematic quantities: every line is divided by its
// angular frequency w = 2 pi f once per integration (acceleration to velocity, velocity to
// displacement) or multiplied by it once per derivative, and its phase moves by 90 degrees
// per step. The graph layer picks a procedure whenever the displayed unit or the frequency
// axis changes and runs it over the amplitude or the phase array.
//
// Lines are evenly spaced: f_i = start_frequency + i x frequency_step (Hz). w is
// accumulated line by line (2 pi start, then + 2 pi step per line), not recomputed; the
// integrals write 0 where w is exactly 0 (line 0 of a spectrum from 0 Hz), the derivatives
// use |w| and w^2, so a negative frequency never changes a sign. Phases are in degrees and
// are not wrapped. Amplitudes keep the units of the source times s^order.
//
// Procedures hold only their record; Apply may work in place (source = destination).

#include <cstdint>
#include <memory>

namespace SpectralUnits {

// What an amplitude procedure needs.
struct AmplitudeConversion {
    int32_t order = 0;             // integrations (positive) or derivatives (negative)
    double start_frequency = 0.0;  // Hz, frequency of line 0
    double frequency_step = 0.0;   // Hz, line spacing
};

// What a phase procedure needs.
struct PhaseConversion {
    int32_t order = 0;                // as in AmplitudeConversion
    uint8_t flag = 0;                 // compared by the graph layer, not read here
    uint8_t phase_sign_reversed = 0;  // the instrument counts phases with the reversed sign
};

class Proc {
  public:
    virtual ~Proc() = default;
    // destination[i] for i = 0 .. count - 1 (nothing for count <= 0).
    virtual void Apply(const double* source, double* destination, int32_t count) const = 0;
};

// A copy (nothing in place).
class NullProc final : public Proc {
  public:
    void Apply(const double* source, double* destination, int32_t count) const override;
};

// The amplitude procedures' record.
class AmplIntegral : public Proc {
  public:
    explicit AmplIntegral(const AmplitudeConversion& conversion) : conversion_(conversion) {}
    const AmplitudeConversion& Conversion() const { return conversion_; }

  protected:
    AmplitudeConversion conversion_;
};

// source / |w|; 0 where w is 0.
class AmplIntegral1 final : public AmplIntegral {
  public:
    using AmplIntegral::AmplIntegral;
    void Apply(const double* source, double* destination, int32_t count) const override;
};

// source / w^2; 0 where w is 0.
class AmplIntegral2 final : public AmplIntegral {
  public:
    using AmplIntegral::AmplIntegral;
    void Apply(const double* source, double* destination, int32_t count) const override;
};

// source x |w|.
class AmplDeriv1 final : public AmplIntegral {
  public:
    using AmplIntegral::AmplIntegral;
    void Apply(const double* source, double* destination, int32_t count) const override;
};

// source x w^2.
class AmplDeriv2 final : public AmplIntegral {
  public:
    using AmplIntegral::AmplIntegral;
    void Apply(const double* source, double* destination, int32_t count) const override;
};

// source + offset (degrees), no wrapping. Offsets by order, then negated when the phase
// sign is reversed: -2 +180, -1 +90, +1 -90, +2 -180, any other 0.
class PhaseIntegral final : public Proc {
  public:
    explicit PhaseIntegral(const PhaseConversion& conversion);
    void Apply(const double* source, double* destination, int32_t count) const override;
    const PhaseConversion& Conversion() const { return conversion_; }
    double Offset() const { return offset_; }

  private:
    PhaseConversion conversion_;
    double offset_;  // degrees
};

// Order 1 AmplIntegral1, 2 AmplIntegral2, -1 AmplDeriv1, -2 AmplDeriv2, any other NullProc.
// None when memory runs out.
std::unique_ptr<Proc> create_amplitude_proc(const AmplitudeConversion& conversion);
// Order 0 NullProc, any other a PhaseIntegral. None when memory runs out.
std::unique_ptr<Proc> create_phase_proc(const PhaseConversion& conversion);

}  // namespace SpectralUnits
