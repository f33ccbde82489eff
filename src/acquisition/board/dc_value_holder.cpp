/*
 * Passes one float between threads, copying it under the mutex each time.
 */
#include "acquisition/board/dc_value_holder.h"

void DcValueHolder::Set(float value) {
    std::lock_guard<std::mutex> guard(lock_);
    value_ = value;
}

float DcValueHolder::Get() const {
    std::lock_guard<std::mutex> guard(lock_);
    return value_;
}
