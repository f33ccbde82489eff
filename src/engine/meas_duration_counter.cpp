/*
 * Picks the reading with the longest expected duration and turns its progress into the number
 * shown. Offer chooses the candidate, Start records whether there is one, and Update refreshes the
 * number on the owner's calls, each under the one lock.
 */
#include "engine/meas_duration_counter.h"

#include "core/progress_seconds.h"
#include "processors/data_processor.h"

MeasDurationCounter& MeasDurationCounter::Global() {
    static MeasDurationCounter counter;
    return counter;
}

void MeasDurationCounter::Reset() {
    std::lock_guard<std::mutex> g(lock);
    tracked = nullptr;
    owner = nullptr;
    tracking = false;
    shown = 0;
    started = false;
    longest = 0.0;
    lastElapsed = 0.0;
}

void MeasDurationCounter::Offer(const DataProcessor* processor, const void* device,
                                double minimumSeconds) {
    if (processor == nullptr)
        return;
    const double expected = processor->GetProgressSource()->GetTotalSeconds();
    std::lock_guard<std::mutex> g(lock);
    // The strict comparison keeps the first of equally long readings: after 10 s, another offer of
    // 10 s changes nothing. As longest starts at 0, an offer of 0 s is not tracked even with a
    // minimum of 0.
    if (expected > longest && expected >= minimumSeconds) {
        tracked = processor;
        owner = device;
        longest = expected;
    }
}

void MeasDurationCounter::Start() {
    std::lock_guard<std::mutex> g(lock);
    tracking = tracked != nullptr;
}

void MeasDurationCounter::ClearStarted() {
    std::lock_guard<std::mutex> g(lock);
    started = false;
}

void MeasDurationCounter::Update(const void* device) {
    std::lock_guard<std::mutex> g(lock);
    // Reset leaves owner null too, so without the first test a null device would match it and
    // tracked would be dereferenced.
    if (tracked == nullptr || device != owner)
        return;
    const double e = tracked->GetProgressSource()->GetProgressSeconds();
    lastElapsed = e;
    // The bar has no buffer to wait for: once the elapsed time fell back below 1 s after
    // reaching it, the reading is over and its total shows.
    shown = progress_value(e, started, true, longest);
}

int32_t MeasDurationCounter::GetShown() const {
    std::lock_guard<std::mutex> g(lock);
    return shown;
}

double MeasDurationCounter::GetLongest() const {
    std::lock_guard<std::mutex> g(lock);
    return longest;
}

bool MeasDurationCounter::IsTracking() const {
    std::lock_guard<std::mutex> g(lock);
    return tracking;
}
