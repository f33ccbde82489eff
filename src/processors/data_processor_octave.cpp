/*
 * Averages the octave bank's band levels in two stages and stores them as an octave spectrum with
 * three leading overall values. SetupRun obtains the bank and sizes the averagers; TakeBands
 * collects bank blocks in integration_ and hands each completed integration to reading_, whose
 * running mean is scaled, weighted and stored. The reading is finished when reading_ has its
 * number of averages. AttachBuffer must have succeeded before SetupRun, which sets the length of
 * the octave buffer.
 */
#include "processors/data_processor_octave.h"

#include <algorithm>
#include <cmath>

#include "acquisition/hub/module_signal_hub.h"
#include "dsp/octave_bands.h"
#include "params/cell_settings.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer_octave.h"

bool DataProcessorOctave::AttachBuffer(r6600::DataBuffer* given, int32_t&, Messages&, Messages&) {
    octaveBuffer_ = dynamic_cast<r6600::DataBufferOctave*>(given);
    return octaveBuffer_ != nullptr;
}

void DataProcessorOctave::FreeRunData() {
    integration_.Init(0, 1, 0, false);
    reading_.Init(0, 1, 0, false);
    bands_.clear();
    weights_.clear();
    weighted_.clear();
    tap_ = nullptr;
    bank_ = nullptr;
    bandCount_ = 0;
}

uint32_t DataProcessorOctave::GetProgressCount() const {
    return BankProgress(integration_, reading_);
}

void DataProcessorOctave::Rearm() {
    trigger.Rearm();
    reading_.Reset();
}

void DataProcessorOctave::StoreValues() {
    if (buffer->GetBands().empty())
        return;
    // The overall value is computed from the bands in the buffer, so TakeBands copies them there
    // before it calls StoreReading.
    const auto overall =
        ComputeOverall(octaveBuffer_->GetBands(), static_cast<int32_t>(dataLength), 0.0);
    buffer->SetBand(0, {overall.first, overall.second});
}

bool DataProcessorOctave::SetupRun(const void*) {
    FreeRunData();
    const r6600::DataCellTypeParam& params = Params();
    const auto* settings = params.GetSettings<r6600::OctaveSettings>();
    if (hub == nullptr || settings == nullptr)
        return false;
    SignalRequest request;
    request.channel = acChannels.empty() ? 0 : acChannels[0];
    request.rate = params.GetSampleRate();
    request.f2 = static_cast<float>(request.rate);
    request.f1 = static_cast<float>(params.GetHighpassFrequency());
    request.integration = acOrder.empty() ? 0 : std::max(acOrder[0], 0);
    OctaveRequest octave;
    octave.bands_per_octave = BandsPerOctave(settings->octResolution);
    // The request counts the octaves below the top one, so 11 octaves are asked for as 10 steps.
    octave.octave_steps = settings->GetBandCount() - 1;
    octave.bank_rate = settings->GetSampleRate();
    if (!hub->GetOctaveBank(&request, octave, tap_, bank_) || tap_ == nullptr || bank_ == nullptr)
        return false;
    bandCount_ = bank_->BandCount();
    bands_.assign(static_cast<std::size_t>(bandCount_), 0.0);
    weighted_.assign(static_cast<std::size_t>(bandCount_), 0.0);
    const int32_t q = std::max(bank_->LowestOctaveLength(), 1);
    // Longer blocks need fewer of them: a length of 1 gives 8 blocks per integration, 2 gives 4,
    // and 16 would give 0 and is raised to 1.
    integration_.Init(bandCount_, std::max(1, 8 / q), 0, false);
    const uint32_t* averages = params.GetAveragesPtr();
    reading_.Init(bandCount_, averages != nullptr ? static_cast<int32_t>(*averages) : 1,
                  params.GetSpecAveragingMode(), true);
    // The item has one weighting setting; the weighting applies to the bands for A to D.
    const int32_t weighting = settings->octWeighting;
    if (weighting >= r6600::OctWeightingA && weighting <= r6600::OctWeightingD) {
        weights_.assign(static_cast<std::size_t>(bandCount_), 1.0);
        if (!band_weighting_factors(weighting, octave.bank_rate, octave.bands_per_octave,
                                    weights_.data(), bandCount_))
            weights_.clear();
    }
    trigger.Setup(hub->free_running, 0, 0);
    buffer->Lock();
    octaveBuffer_->SetLength(static_cast<int32_t>(dataLength));
    buffer->Unlock();
    finished = true;
    return true;
}

void DataProcessorOctave::TakeBands() {
    const int32_t l = static_cast<int32_t>(dataLength);
    // A bank of another band count leaves the previous levels in place.
    if (bandCount_ == l)
        bank_->CopyLevels(bands_.data(), l);
    integration_.Add(bands_.data());
    if (!integration_.IsComplete())
        return;
    ApplyOverloadStatus();
    // The mean comes back in bands_, and the channel factor is applied afterwards, so reading_
    // itself holds unscaled levels.
    reading_.Add(bands_.data());
    const double factor = acScale.empty() ? 1.0 : std::fabs(acScale[0]);
    for (double& band : bands_)
        band *= factor;
    double total = 0.0, weightedTotal = 0.0;
    // overall_levels applies the weights itself, so it must see the unweighted bands; the weighted
    // copy for storing is made later in a separate array.
    overall_levels(bands_.data(), weights_.empty() ? nullptr : weights_.data(), bandCount_, total,
                   weightedTotal);
    const double largest = std::max(total, weightedTotal);
    header.SetAverages(static_cast<int32_t>(reading_.count));
    finished = reading_.IsComplete();
    const double* stored = bands_.data();
    if (!weights_.empty()) {
        for (std::size_t i = 0; i < bands_.size(); ++i)
            weighted_[i] = bands_[i] * weights_[i];
        stored = weighted_.data();
    }

    buffer->Lock();
    // The copy is cut to the buffer's capacity, 33 bands into a capacity of 30 storing 30, and a
    // negative count copies nothing.
    const int32_t count = std::min(l, octaveBuffer_->capacity);
    std::copy_n(stored, std::max(count, 0), octaveBuffer_->GetBands());
    octaveBuffer_->GetLeading(0) = total;
    octaveBuffer_->GetLeading(1) = weightedTotal;
    octaveBuffer_->GetLeading(2) = largest;
    StoreReading(finished, true);
    // The text is written once per reading, from the final values and still under the lock.
    if (finished)
        WriteResultText();
    buffer->Unlock();

    AfterStoredBlock();
    // integration_ starts again for the next block of levels while reading_ keeps its mean until
    // Rearm.
    integration_.Reset();
}
