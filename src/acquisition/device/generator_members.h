#pragma once
// What the generator kinds share (private to the generators' sources): reading and writing
// their JSON members, the phase rules and the chain guard of nested files and templates.

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "acquisition/device/generator.h"

namespace generator_members {

inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Each reads `key` of the object `in` when it holds a value of its kind; otherwise the
// field keeps its value.
void read(const Json::Value& in, const char* key, double& field);
void read(const Json::Value& in, const char* key, int32_t& field);
void read(const Json::Value& in, const char* key, uint32_t& field);
void read(const Json::Value& in, const char* key, std::wstring& field);
// A nested generator: present (any kind) makes the field the factory's generator of it.
void read(const Json::Value& in, const char* key, std::shared_ptr<Generator>& field);
// "generators": an array makes the children the factory's generators of its elements.
void read_children(const Json::Value& in, std::vector<std::shared_ptr<Generator>>& children);
void write_children(Json::Value& out, const std::vector<std::shared_ptr<Generator>>& children);
// A nested generator is written only when there is one.
void write(Json::Value& out, const char* key, const std::shared_ptr<Generator>& field);
void write(Json::Value& out, const char* key, const std::wstring& field);

// The phase in degrees brought into [0, 360) (the invalid value passes), in radians.
double wrapped_phase_rad(double degrees);
// 2 pi f / rate.
inline double phase_step(double frequencyHz, double sampleRate) {
    return kTwoPi * frequencyHz / sampleRate;
}
// Advances the running phase by the step; true when it passed 2 pi (it then loses 2 pi).
inline bool advance_phase(double& phase, double step) {
    phase += step;
    if (phase > kTwoPi) {
        phase -= kTwoPi;
        return true;
    }
    return false;
}

// A chain of templates being built, or of file generators drawing, on one thread: how deep
// it is and how many files it read since its outermost level began.
struct Chain {
    int depth = 0;
    int loads = 0;
};

// One more level of the chain while it lives.
class NestingGuard {
  public:
    explicit NestingGuard(Chain& chain) : chain_(chain) {
        if (chain_.depth++ == 0)
            chain_.loads = 0;
    }
    ~NestingGuard() { --chain_.depth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    bool TooDeep() const { return chain_.depth > kMaxGeneratorNesting; }
    // Counts a file read; false once the chain has read kMaxGeneratorLoads files.
    bool TakeLoad() { return ++chain_.loads <= kMaxGeneratorLoads; }

  private:
    Chain& chain_;
};

}  // namespace generator_members
