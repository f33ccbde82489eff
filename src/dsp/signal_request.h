#pragma once
// SignalRequest: what a data processor asks of its module's signal hub for one channel: the
// sampling rate, the high- and low-pass corners and the integration of the main signal, an
// optional Qvmx reduction, an optional envelope stage with the same four settings for the
// signal after it, a zoom band, or a resampled rate. The hub may raise or lower the
// high-pass corners in place (the limits of integration).
//
// Every processor starts from the defaults below. A plain value.

#include <cstdint>

struct SignalRequest {
    uint8_t channel = 0;      // 0 to 3
    int32_t rate = 0;         // Hz
    float f1 = 0.0f;          // high-pass corner, Hz; 0 = none
    float f2 = 0.0f;          // low-pass corner, Hz; 0 = none
    int32_t integration = 0;  // 0 plain, 1 single, 2 double integration
    int32_t qvmx_factor = 0;  // below 2: no Qvmx stage
    bool envelope = false;    // an envelope stage follows
    int32_t env_rate = 65536;
    float env_f1 = 0.0f;
    float env_f2 = 65536.0f;
    int32_t env_integration = 0;
    bool zoom = false;
    double zoom_centre = 6400.0;  // Hz
    int32_t zoom_rate = 16384;    // Hz, of the zoomed I and Q signals
    // Reach rate by decimating to the standard rate of the band f2 and interpolating up.
    bool resample = false;
};
