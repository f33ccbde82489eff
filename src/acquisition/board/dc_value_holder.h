#pragma once
// A DC value that comes from outside the board (the temperature board's reading, say) and
// replaces the board's own DC word of one channel. The producer's thread writes it, the
// device's frame decoder reads it once per frame; both go through the holder's own lock.

#include <cfloat>
#include <mutex>

class DcValueHolder {
  public:
    // FLT_MAX (or more) means no valid value.
    static constexpr float kInvalid = FLT_MAX;

    void Set(float value);
    float Get() const;

  private:
    mutable std::mutex lock_;
    float value_ = kInvalid;
};
