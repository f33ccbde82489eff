#pragma once
// Sources of search directions for the advanced balancer's direction search: each draw gives
// one unit phasor per plane. A generator counts its draws against a limit; a search draws
// while Next() allows. Used by one thread.

#include <complex>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace r6600 {

class DirectionGenerator {
  public:
    virtual ~DirectionGenerator() = default;
    // Counts one more draw; false once the count exceeds the limit.
    virtual bool Next() = 0;
    // Fresh directions, one per plane (the reference stays valid until the next call).
    virtual const std::vector<std::complex<double>>& Generate() = 0;
    // The draw count back to 0 (the directions themselves go on where they were).
    virtual void Reset() = 0;
    virtual std::wstring GetName() const = 0;
};

// Unit phasors e^(it) with t uniform in [0, 360) degrees, drawn in plane order from a
// Mersenne twister with its standard default seed (5489): every new generator repeats the
// same sequence, so a computation gives the same result each time.
class DirectionGeneratorRandom final : public DirectionGenerator {
  public:
    static constexpr int32_t kDefaultLimit = 10000;

    explicit DirectionGeneratorRandom(int32_t planes, int32_t limit = kDefaultLimit);

    bool Next() override { return ++count_ <= limit_; }
    const std::vector<std::complex<double>>& Generate() override;
    void Reset() override { count_ = 0; }
    // "Direction Generator Random (%d iterations)" with the limit.
    std::wstring GetName() const override;

  private:
    std::vector<std::complex<double>> directions_;
    int32_t limit_;
    int32_t count_ = 0;
    std::mt19937 engine_;
    std::uniform_real_distribution<double> degrees_{0.0, 360.0};
};

}  // namespace r6600
