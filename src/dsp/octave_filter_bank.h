#pragma once
// OctaveFilterBank: the fractional-octave filter bank that the channel signal hub keeps for
// the octave and level processors. It reads a filtered signal of the hub (a tap's buffer,
// input_length samples per cycle) and collects it into bank blocks of block_length samples.
// Per bank block: every band of the top octave is filtered by its band-pass set
// (octave_band_pass_sets.h) at the input rate; then, once per halving, the block is
// low-passed by the 87-tap table of the decimators (decimation_fir_tables.h) and every second
// sample kept, and the bands of the next lower octave run the same sets at the halved rate.
// Each band's level is the RMS of its filtered samples over the bank block.
//
// Levels are stored ascending: index 0 is the lowest band of the lowest octave,
// band_count - 1 the highest band of the top octave (octave_band_centres gives their nominal
// centres in the same order). Filter states carry from bank block to bank block; the
// down-sampling phase starts at 0 in every bank block and carries from one halving to the
// next (an odd length keeps the other sample of the next pair).
//
// Setup allocates; Process neither allocates, logs nor waits. Owned by the hub; used on the
// device's measurement-loop thread only.

#include <cstdint>
#include <vector>

#include "dsp/filter_states.h"
#include "platform/dsp/decimating_fir.h"

struct OctaveRequest {
    int32_t octave_steps = 0;      // halvings: octaves - 1
    int32_t bands_per_octave = 0;  // 1, 3, 12 or 24
    int32_t bank_rate = 0;         // Hz, the measurement's sampling rate

    bool operator==(const OctaveRequest&) const = default;
};

class OctaveFilterBank {
  public:
    // The most halvings a bank takes (a bank block of 2^30 samples).
    static constexpr int32_t kMaxOctaveSteps = 30;

    OctaveFilterBank() = default;
    OctaveFilterBank(const OctaveFilterBank&) = delete;
    OctaveFilterBank& operator=(const OctaveFilterBank&) = delete;

    // Frees everything, then builds the bank over input_length samples at `input` per cycle
    // (not owned; the hub's tap buffer, read at every Process). False, with nothing built,
    // for no input, input_length <= 0, octave_steps outside 0 .. kMaxOctaveSteps, a band
    // count other than 1, 3, 12 and 24, or a block_length (the larger of
    // 2^octave_steps and input_length) that is not a whole number of inputs: a bank block
    // must end exactly at the end of a cycle's samples.
    bool Setup(const double* input, int32_t input_length, const OctaveRequest& request);
    // Appends the cycle's input_length samples; when the bank block is full, computes the
    // levels of every band and starts the next block. Nothing without a Setup that worked.
    void Process();
    // The bank was set up for exactly these input and request values.
    bool Matches(const double* input, int32_t input_length, const OctaveRequest& request) const;
    // Copies the band_count levels when count equals band_count; otherwise leaves the
    // destination alone.
    void CopyLevels(double* destination, int32_t count) const;
    // block_length halved octave_steps times (integer halvings): samples per bank block of
    // the lowest octave.
    int32_t LowestOctaveLength() const;
    // How many times longer than at 65536 Hz the bank takes to settle: 1 for a rate of
    // 65536 and above (or not positive), doubled per doubling of the rate that 65536 needs,
    // at most 10 (1, 2, 4, 8 or 10).
    float GetSettlingFactor() const;

    int32_t BandCount() const { return band_count_; }
    int32_t BlockLength() const { return block_length_; }
    int32_t BandsPerOctave() const { return request_.bands_per_octave; }
    // Samples collected into the current bank block; 0 right after a block was computed.
    int32_t Fill() const { return fill_; }
    const std::vector<double>& Levels() const { return levels_; }

  private:

    void Free();
    // Runs the bands of one octave over n samples, writing levels downwards from level j.
    void FilterOctave(const double* data, int32_t n, int32_t& j);

    int32_t side_by_side_ = 1;  // bands filtered side by side
    const double* input_ = nullptr;  // not owned
    int32_t input_length_ = 0;
    int32_t fill_ = 0;
    std::vector<double> collect_;
    OctaveRequest request_;
    int32_t band_count_ = 0;
    int32_t block_length_ = 0;
    // The low-pass and down-sampling of each halving in one pass that computes only the
    // samples it keeps (equal to filtering every sample and keeping every second).
    std::vector<platform::DecimatingFir> halvers_;
    std::vector<IirState> band_filters_;
    // Each halving reads one of the two and writes the other.
    std::vector<double> halved_[2];
    std::vector<double> levels_;
};
