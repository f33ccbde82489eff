/*
 * Reduces the octave bank's band levels to one overall level through two stages of averaging.
 * SetupRun obtains the bank from the hub, sizes both averagers and fetches the weighting factors,
 * with LevelSettings as the step in which the two classes differ. TakeBands feeds bank blocks to
 * the band averager and, once that is complete, passes the summed level through the level averager
 * into the static buffer. It writes through staticBuffer_, so AttachBuffer must have succeeded
 * first.
 */
#include "processors/data_processor_level.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "acquisition/hub/module_signal_hub.h"
#include "dsp/octave_bands.h"
#include "dsp/octave_filter_bank.h"
#include "params/cell_settings.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer_static.h"

namespace {

// The bank's octaves below the top one: 11 octaves at 65536 Hz.
constexpr int32_t kOctaveSteps = 10;

}  // namespace

DataProcessorLevel::DataProcessorLevel() = default;
DataProcessorLevel::~DataProcessorLevel() = default;

bool DataProcessorLevel::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&, Messages&) {
    staticBuffer_ = dynamic_cast<r6600::DataBufferStatic*>(given);
    return staticBuffer_ != nullptr;
}

bool DataProcessorLevel::LevelSettings(int32_t& resolution, int32_t& weighting,
                                       int64_t& units) const {
    const auto* settings = Params().GetSettings<r6600::OctaveSettings>();
    if (settings == nullptr)
        return false;
    resolution = settings->octResolution;
    weighting = settings->octWeighting;
    units = r6600::OctaveSettings::kSoundLevelUpdateCount;
    return true;
}

bool DataProcessorEqLevel::LevelSettings(int32_t& resolution, int32_t& weighting,
                                         int64_t& units) const {
    const auto* settings = Params().GetSettings<r6600::EqLevelSettings>();
    if (settings == nullptr)
        return false;
    resolution = settings->octResolution;
    weighting = settings->octWeighting;
    units = settings->GetUpdateCount();
    return true;
}

// The tap and the bank belong to the hub, so their pointers are merely dropped. staticBuffer_ is
// kept, because SetupRun begins with this call and still needs the attached buffer.
void DataProcessorLevel::FreeRunData() {
    bandAverager_.Init(0, 1, 0, false);
    levelAverager_.Init(0, 1, 0, false);
    bands_.clear();
    weights_.clear();
    bandCount_ = 0;
    tap_ = nullptr;
    bank_ = nullptr;
}

uint32_t DataProcessorLevel::GetProgressCount() const {
    return BankProgress(bandAverager_, levelAverager_);
}

void DataProcessorLevel::Rearm() {
    trigger.Rearm();
    bandAverager_.Reset();
    levelAverager_.Reset();
}

void DataProcessorLevel::StoreValues() {
    if (!buffer->GetBands().empty())
        buffer->SetBand(0, {staticBuffer_->value, 0.0});
}

bool DataProcessorLevel::SetupRun(const void*) {
    FreeRunData();
    const r6600::DataCellTypeParam& params = Params();
    int32_t resolution = 0, weighting = 0;
    int64_t units = 0;
    if (hub == nullptr || !LevelSettings(resolution, weighting, units))
        return false;
    SignalRequest request;
    request.channel = acChannels.empty() ? 0 : acChannels[0];
    request.rate = params.GetSampleRate();
    request.f1 = static_cast<float>(params.GetHighpassFrequency());
    request.f2 = static_cast<float>(request.rate);
    request.integration = acOrder.empty() ? 0 : std::max(acOrder[0], 0);
    OctaveRequest octave;
    octave.octave_steps = kOctaveSteps;
    octave.bands_per_octave = BandsPerOctave(resolution);
    octave.bank_rate = r6600::OctaveSettings::kSoundLevelSampleRate;
    if (!hub->GetOctaveBank(&request, octave, tap_, bank_) || tap_ == nullptr || bank_ == nullptr)
        return false;
    bandCount_ = bank_->BandCount();
    bands_.assign(static_cast<std::size_t>(bandCount_), 0.0);

    // One unit is 1/64 s: a block of the lowest octave (64 Hz) at the bank's rate.
    const int64_t d = std::max(bank_->LowestOctaveLength(), 1);
    // The time becomes a whole number of bank blocks, at least one: 64 units at a length of 4 give
    // 16 blocks, while 2 units would give 0 and are raised to 1. The upper bound keeps the cast to
    // int32_t in range.
    const int64_t blocks = std::clamp<int64_t>(units / d, 1, std::numeric_limits<int32_t>::max());
    bandAverager_.Init(bandCount_, static_cast<int32_t>(blocks), 0, false);
    const uint32_t* averages = params.GetAveragesPtr();
    levelAverager_.Init(1, averages != nullptr ? static_cast<int32_t>(*averages) : 1,
                        params.GetSpecAveragingMode(), true);
    // A code outside A to D leaves weights_ empty, as do factors that cannot be computed;
    // TakeBands then stores the linear level.
    if (weighting >= r6600::OctWeightingA && weighting <= r6600::OctWeightingD) {
        weights_.assign(static_cast<std::size_t>(bandCount_), 1.0);
        if (!band_weighting_factors(weighting, octave.bank_rate, octave.bands_per_octave,
                                    weights_.data(), bandCount_))
            weights_.clear();
    }
    trigger.Setup(hub->free_running || buffer->IsConditionBuffer(), 0, 0);
    finished = true;
    return true;
}

void DataProcessorLevel::TakeBands() {
    bank_->CopyLevels(bands_.data(), bandCount_);
    // Add leaves the running mean in bands_, and the overall levels are computed from that once
    // the target is reached.
    bandAverager_.Add(bands_.data());
    if (!bandAverager_.IsComplete())
        return;
    ApplyOverloadStatus();
    overall_levels(bands_.data(), weights_.empty() ? nullptr : weights_.data(), bandCount_, linear_,
                   weighted_);
    // The sign of the channel factor is dropped: a factor of -2 and a summed level of 3 give 6.
    const double factor = acScale.empty() ? 1.0 : std::fabs(acScale[0]);
    const double raw = factor * (weights_.empty() ? linear_ : weighted_);
    double value = raw;
    levelAverager_.Add(&value);
    header.SetAverages(static_cast<int32_t>(levelAverager_.count));

    // StoreValues reads the level back from the buffer, so it is put there before StoreReading,
    // under the same lock.
    staticBuffer_->Lock();
    staticBuffer_->value = value;
    StoreReading(finished, true);
    staticBuffer_->UpdateMinMax(raw);
    staticBuffer_->Unlock();

    AfterStoredBlock();
    // The level averager is not reset here; it runs on over the following band averages.
    bandAverager_.Reset();
}
