#pragma once
// The geometry of two probes mounted at angles a1 and a2 (degrees) around a shaft: their sines
// and cosines and d = sin(a1 - a2), recomputed only when an angle changes. Two probes locate
// the shaft's centre line only when they are at least 30 and at most 150 degrees apart
// (|d| >= 0.5). A plain value; one thread at a time.

namespace r6600 {

class ProbeAngles {
  public:
    // Takes the angles; true when both are valid angles and the probes are far enough apart.
    bool Set(float a1, float a2);
    bool IsUsable() const { return usable_; }

    double s1 = 0.0;
    double c1 = 0.0;
    double s2 = 0.0;
    double c2 = 0.0;
    double d = 0.0;

  private:
    bool known_ = false;
    float a1_ = 0.0f;
    float a2_ = 0.0f;
    bool usable_ = false;
};

// The centre line (x, y) of a shaft from the gaps g1 and g2 of two probes; both hold no value
// when a gap holds none or the probes cannot locate it.
void centre_line(const ProbeAngles& angles, double g1, double g2, double& x, double& y);

}  // namespace r6600
