#include "dsp/octave_filter_bank.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "dsp/decimation_fir_tables.h"
#include "dsp/octave_band_pass_sets.h"
#include "platform/dsp/dsp_vector.h"
#include "platform/dsp/multirate.h"

namespace {

bool supported_family(int32_t bands_per_octave) {
    return !octave_band_pass_taps(bands_per_octave, 0).empty();
}

}  // namespace

void OctaveFilterBank::Free() {
    input_ = nullptr;
    input_length_ = 0;
    fill_ = 0;
    request_ = OctaveRequest{};
    band_count_ = 0;
    block_length_ = 0;
    collect_ = {};
    halvers_.clear();
    // The IIR states can be neither copied nor moved: the whole vector is replaced.
    band_filters_ = std::vector<IirState>();
    halved_[0] = {};
    halved_[1] = {};
    levels_ = {};
}

bool OctaveFilterBank::Setup(const double* input, int32_t input_length,
                             const OctaveRequest& request) {
    Free();
    if (input == nullptr || input_length <= 0 || request.octave_steps < 0 ||
        request.octave_steps > kMaxOctaveSteps || !supported_family(request.bands_per_octave))
        return false;
    const int32_t lowest_block = int32_t{1} << request.octave_steps;
    const int32_t block_length = std::max(lowest_block, input_length);
    // Process appends whole cycles: a block that is not a whole number of them would be
    // overrun by the cycle that crosses its end.
    if (block_length % input_length != 0)
        return false;

    const int32_t bands = request.bands_per_octave;
    halvers_.resize(static_cast<size_t>(request.octave_steps));
    const auto halver_taps = decimation_fir_taps(2);
    for (platform::DecimatingFir& halver : halvers_) {
        if (!halver.Init(halver_taps.data(), halver_taps.size(), 2)) {
            Free();
            return false;
        }
    }
    band_filters_ = std::vector<IirState>(static_cast<size_t>(bands * (request.octave_steps + 1)));
    for (size_t j = 0; j < band_filters_.size(); ++j) {
        const auto taps = octave_band_pass_taps(bands, static_cast<int32_t>(j % bands));
        if (!band_filters_[j].Init(taps.data(), kBandPassSections)) {
            Free();
            return false;
        }
    }
    side_by_side_ =
        static_cast<int32_t>(platform::BiquadCascade::SideBySideCount(kBandPassSections));
    input_ = input;
    input_length_ = input_length;
    request_ = request;
    band_count_ = static_cast<int32_t>(band_filters_.size());
    block_length_ = block_length;
    const auto length = static_cast<size_t>(block_length);
    if (block_length != input_length)
        collect_.assign(length, 0.0);
    halved_[0].assign(length / 2 + 1, 0.0);
    halved_[1].assign(length / 2 + 1, 0.0);
    levels_.assign(static_cast<size_t>(band_count_), 0.0);
    return true;
}

void OctaveFilterBank::FilterOctave(const double* data, int32_t n, int32_t& j) {
    // The bands of an octave read the same samples: as many of them as the vector unit takes
    // run side by side, each giving what its own filter call would.
    const int32_t bands = request_.bands_per_octave;
    for (int32_t b = 0; b < bands; b += side_by_side_) {
        const int32_t m = std::min(side_by_side_, bands - b);
        std::array<platform::BiquadCascade*, platform::BiquadCascade::kMaxSideBySide> cascades{};
        for (int32_t i = 0; i < m; ++i)
            cascades[static_cast<size_t>(i)] = &band_filters_[static_cast<size_t>(j - i)].Kernel();
        // Only the sums of squares are kept, the RMS of each band's samples; the filtered
        // samples themselves are never stored.
        std::array<double, platform::BiquadCascade::kMaxSideBySide> squares{};
        platform::BiquadCascade::FilterSideBySide(cascades.data(), static_cast<size_t>(m), data,
                                                  nullptr, static_cast<size_t>(n), squares.data());
        for (int32_t i = 0; i < m; ++i)
            levels_[static_cast<size_t>(j - i)] =
                n > 0 ? std::sqrt(squares[static_cast<size_t>(i)] / n) : 0.0;
        j -= m;
    }
}

void OctaveFilterBank::Process() {
    if (input_ == nullptr)
        return;
    // A bank block of one cycle is filtered where the cycle's samples are; longer blocks are
    // collected first.
    const bool one_cycle = input_length_ == block_length_;
    if (!one_cycle)
        platform::copy_values(input_, collect_.data() + fill_, static_cast<size_t>(input_length_));
    fill_ += input_length_;
    if (fill_ < block_length_)
        return;

    // Bands from the highest of the top octave downwards, so level j counts down to 0.
    int32_t j = band_count_ - 1;
    int32_t n = block_length_;
    const double* data = one_cycle ? input_ : collect_.data();
    FilterOctave(data, n, j);
    size_t phase = 0;
    for (size_t h = 0; h < halvers_.size(); ++h) {
        std::vector<double>& out = halved_[h % 2];
        size_t written = 0;
        halvers_[h].Filter(data, static_cast<size_t>(n), out.data(), out.size(), phase, written);
        n = static_cast<int32_t>(written);
        data = out.data();
        FilterOctave(data, n, j);
    }
    fill_ = 0;
}

bool OctaveFilterBank::Matches(const double* input, int32_t input_length,
                               const OctaveRequest& request) const {
    return input_ == input && input_length_ == input_length && request_ == request;
}

void OctaveFilterBank::CopyLevels(double* destination, int32_t count) const {
    if (count != band_count_ || count <= 0)
        return;
    platform::copy_values(levels_.data(), destination, static_cast<size_t>(count));
}

int32_t OctaveFilterBank::LowestOctaveLength() const {
    int32_t n = block_length_;
    for (int32_t i = 0; i < request_.octave_steps; ++i)
        n /= 2;
    return n;
}

float OctaveFilterBank::GetSettlingFactor() const {
    if (request_.bank_rate <= 0)
        return 1.0f;
    float factor = 1.0f;
    for (int64_t rate = request_.bank_rate; rate < 65536 && factor < 10.0f; rate *= 2)
        factor *= 2.0f;
    return std::min(factor, 10.0f);
}
