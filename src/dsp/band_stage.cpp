/*
 * Sets up one filter stage from a coefficient file and runs it block by block. Either set-up
 * stores its selection in the stage, declines or calls Build, which loads gains and taps, sizes
 * the output and prepares the biquads. Process then needs blocks of exactly that length, in time
 * order, since the filter state continues from one to the next.
 */
#include "dsp/band_stage.h"

#include <algorithm>
#include <stdexcept>

#include "dsp/coefficient_file.h"
#include "platform/dsp/dsp_vector.h"
#include "system/app_paths.h"
#include "system/program_log.h"
#include "system/system_error_texts.h"

bool BandStage::SetupHighPass(const FilterStageInfo& input, float f1, int32_t integration,
                              double single_gain, double double_gain) {
    Assign(input);
    if (f1 == 0.0f && integration == 0)
        return false;
    LowerCorner() = f1;
    SelectedIntegration() = integration;
    // Has to precede Build's argument, where integration is the index into the list of file paths.
    if (integration < 0 || integration > 2) {
        ProgramLog().Log(0, L"HP I ERR");
        throw std::runtime_error("");
    }
    const int32_t rate = SelectedRate();
    if (rate <= 0)
        return false;
    if (!Build(app_paths().hp_coef_files[static_cast<std::size_t>(integration)], f1))
        return false;
    // Applied after Build, because reading the file sets output_gain afresh. At 32768 Hz the
    // factor is 2: single integration scales by 2 x single_gain, double by 4 x double_gain.
    const double rate_factor = 65536.0 / rate;
    if (integration == 1)
        output_gain *= single_gain * rate_factor;
    else if (integration == 2)
        output_gain *= rate_factor * rate_factor * double_gain;
    return true;
}

bool BandStage::SetupLowPass(const FilterStageInfo& input, float f2) {
    Assign(input);
    if (f2 == 0.0f)
        return false;
    UpperCorner() = f2;
    const int32_t rate = SelectedRate();
    // At 2560 Hz a corner of 1000 gives 2.56 and is built; 1100 gives 2.33 and is declined.
    if (rate <= 0 || static_cast<float>(rate) / f2 < 2.5f)
        return false;
    return Build(app_paths().lp_coef_file, f2);
}

bool BandStage::Build(const std::wstring& path, float corner) {
    // A corner of 10 Hz at a rate of 16384 Hz reads key 40. Callers have already ruled out a rate
    // of 0.
    const float key = 65536.0f / static_cast<float>(SelectedRate()) * corner;
    ReadCoefficients(path, key);
    buffer_.assign(static_cast<std::size_t>(std::max(source->length, 0)), 0.0);
    length = static_cast<int32_t>(buffer_.size());
    // Points into buffer_, so resizing that vector anywhere else would leave samples dangling.
    samples = buffer_.data();
    return state_.Init(coefficients.data(), 5);
}

bool BandStage::Process() {
    if (source == nullptr || source->samples == nullptr || source->length != length ||
        !state_.IsReady())
        return false;
    const auto n = static_cast<std::size_t>(length);
    // The scaled copy goes to the stage's own buffer and is filtered there, so the source block
    // stays intact for other stages that read it.
    platform::multiply_constant(source->samples, input_gain, samples, n);
    state_.FilterInPlace(samples, length);
    platform::multiply_constant(samples, output_gain, samples, n);
    return true;
}

void BandStage::ReadCoefficients(const std::wstring& path, float key) {
    // Read into a local first: a failed read leaves the stage's gains and coefficients as they
    // were.
    FilterCoefficients read;
    switch (read_filter_coefficients(path, key, true, read)) {
        case CoefficientReadStatus::Ok:
            input_gain = read.input_gain;
            output_gain = read.output_gain;
            coefficients = read.taps;
            return;
        case CoefficientReadStatus::OpenFailed:
            ProgramLog().Log(0, L"ERROR READ FILTER COEFS %s (%s)", path, utils::last_error_text());
            break;
        case CoefficientReadStatus::Format:
        case CoefficientReadStatus::KeyAboveLast:
            ProgramLog().Log(0, L"ERROR READ FILTER COEFS %s FORMAT", path);
            break;
    }
    throw std::runtime_error("");
}
