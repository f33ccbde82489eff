#pragma once
// FilterStageInfo: the description of the signal one filter stage of a channel chain
// produces: its source stage, the request fields it satisfies (channel, rates, corners,
// integration, envelope, zoom), the accumulated delay, its rate relative to the chain's
// root and its output block. Every stage begins with one, so the next stage, the trigger
// marks and the processors read rate, corners, delay and rate ratio from it.
//
// A stage after an envelope stage (envelope set) works on the env_ fields instead of
// rate, f1, f2 and integration.
//
// Ownership: source and samples are not owned here; the stage that holds the description
// owns its buffer (a chain's root points at the channel's sample block).
// Threads: the measurement-loop thread of the device that owns the chain.

#include <cstdint>

struct FilterStageInfo {
    const FilterStageInfo* source = nullptr;  // the stage feeding this one; none for a root

    uint8_t channel = 0;
    int32_t rate = 65536;  // Hz
    float f1 = 0.0f;       // lower corner, Hz
    float f2 = 65536.0f;   // upper corner, Hz
    int32_t integration = 0;
    int32_t qvmx_factor = 0;  // the effective rate of a Qvmx-reduced signal is rate / qvmx_factor
    bool envelope = false;    // set on every stage after an envelope stage
    int32_t env_rate = 65536;
    float env_f1 = 0.0f;
    float env_f2 = 65536.0f;
    int32_t env_integration = 0;
    bool zoom = false;
    double zoom_centre = 6400.0;  // Hz
    int32_t zoom_rate = 16384;

    int32_t delay = 0;  // group delay of the FIR stages from the root, in base-rate samples
    int32_t down = 1;   // the rate relative to the root is up / down
    int32_t up = 1;

    double* samples = nullptr;  // the output block
    int32_t length = 0;         // samples per block

    // The fields of the part this stage works on: the env_ fields after an envelope stage,
    // else rate, f1, f2 and integration.
    int32_t& SelectedRate() { return envelope ? env_rate : rate; }
    int32_t SelectedRate() const { return envelope ? env_rate : rate; }
    float& LowerCorner() { return envelope ? env_f1 : f1; }
    float& UpperCorner() { return envelope ? env_f2 : f2; }
    float LowerCorner() const { return envelope ? env_f1 : f1; }
    float UpperCorner() const { return envelope ? env_f2 : f2; }
    int32_t& SelectedIntegration() { return envelope ? env_integration : integration; }
    int32_t SelectedIntegration() const { return envelope ? env_integration : integration; }
    // The rate at which this stage's samples arrive: env_rate after an envelope stage, else
    // rate / qvmx_factor after a Qvmx stage (factor above 1), else rate.
    int32_t CurrentRate() const {
        if (envelope)
            return env_rate;
        return qvmx_factor > 1 ? rate / qvmx_factor : rate;
    }

    // Every field but source, samples and length to its default.
    void Reset();
    // Copies every field except samples and length from the other stage and records it as
    // the source.
    void Assign(const FilterStageInfo& other);
};
