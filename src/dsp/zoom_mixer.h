#pragma once
// ZoomMixer: the mixer of a zoom band. It shifts the band around zoom_centre down to 0 Hz:
// the source block times the conjugate of a unit oscillator e^(j theta) with
// theta = pi/2 + 2 pi (zoom_centre / source rate) n, n counted from the run start (the DSP
// layer's tone kernel, the phase carried across blocks in [0, 2 pi)). The in-phase part
// I = x cos theta and the quadrature part Q = -x sin theta each go to a head of their own
// (the source's description with zoom set, zoom_centre and zoom_rate = the source rate),
// below which the mixer keeps one decimator store per head to reach the zoom rate.
//
// Setup and GetStages allocate; Process does not. Owned by a channel chain; used on the
// measurement-loop thread of the device that owns it.

#include <cstdint>
#include <vector>

#include "dsp/decimator_store.h"

class ZoomMixer {
  public:
    ZoomMixer() = default;
    ZoomMixer(const ZoomMixer&) = delete;
    ZoomMixer& operator=(const ZoomMixer&) = delete;

    // The mixer over the source (not owned; it must stay in place while the mixer lives)
    // at zoom_centre Hz; the oscillator phase starts at pi/2.
    void Setup(const FilterStageInfo& source, double zoom_centre);
    // The I and Q stages at zoom_rate: the heads, or the decimators down to it. False for a
    // rate that decimation cannot reach from the source rate.
    bool GetStages(int32_t zoom_rate, const FilterStageInfo*& i_stage,
                   const FilterStageInfo*& q_stage);
    // Mixes the source's block into the heads, then runs the decimators of I and of Q.
    void Process();

    const FilterStageInfo* Source() const { return i_head_.source; }
    double ZoomCentre() const { return zoom_centre_; }
    // Cycles per source sample.
    double Frequency() const { return frequency_; }
    // The oscillator phase of the next block's first sample, radians in [0, 2 pi).
    double Phase() const { return phase_; }

  private:
    double zoom_centre_ = 0.0;
    double frequency_ = 0.0;
    double phase_ = 0.0;
    std::vector<double> cos_;  // the oscillator of one block
    std::vector<double> sin_;
    FilterStageInfo i_head_;
    FilterStageInfo q_head_;
    std::vector<double> i_buffer_;
    std::vector<double> q_buffer_;
    DecimatorStore i_decimators_;
    DecimatorStore q_decimators_;
};
