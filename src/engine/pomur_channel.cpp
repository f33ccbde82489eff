/*
 * Defines an overall value and a spectrum on one channel and tracks the overall value against a
 * reference. Setup builds both buffers and ends in Reset; from then on Update looks for a new
 * record and moves it into the plain fields the getters return.
 */
#include "engine/pomur_channel.h"

#include "params/cell_settings.h"
#include "params/project_item.h"
#include "storage/data_buffer.h"

namespace {

// A measurement item of the default cell with the definition.
r6600::ProjectItem measurement_item(int32_t id, const r6600::DataCellTypeParam& definition) {
    r6600::ProjectItem item;
    item.MakeDefaultMeasurement();
    // Id and definition are set after the defaults, which would otherwise replace them.
    item.id = id;
    item.body.cell.typeParam = definition;
    return item;
}

}  // namespace

PomurChannel::~PomurChannel() {
    spectrum_.Release();
    overall_.Release();
}

void PomurChannel::Setup(uint8_t channel) {
    channel_ = channel;

    r6600::DataCellTypeParam overall;
    overall.type = r6600::DataTypeWideband;
    overall.LoadDefaultSettings();
    // The type must be set and its defaults loaded before the settings are fetched and adjusted.
    if (auto* s = overall.GetSettings<r6600::OverallSettings>()) {
        s->channel = channel;
        s->highpass = kOverallLowHz;
        s->lowpass = kOverallHighHz;
        s->numSamples = kOverallSamples;
    }
    r6600::DataCellTypeParam spectrum;
    spectrum.type = r6600::DataTypeSpec;
    spectrum.LoadDefaultSettings();
    if (auto* s = spectrum.GetSettings<r6600::SpectrumSettings>()) {
        s->channel = channel;
        s->highpass = kSpectrumLowHz;
        s->range = kSpectrumRangeHz;
        s->lines = kSpectrumLines;
    }
    overall_.Reset(measurement_item(kOverallId, overall));
    spectrum_.Reset(measurement_item(kSpectrumId, spectrum));
    Reset();
}

void PomurChannel::Reset() {
    lastRecordTime_ = 0;
    newValue_ = true;
    reference_ = 0.0;
    current_ = 0.0;
    for (const r6600::DataBufferPtr* holder : {&overall_, &spectrum_}) {
        // Before the first Setup both holders are empty, so Reset may be called at that point too.
        if (!*holder)
            continue;
        r6600::BufferLock guard(*holder->Get());
        (*holder)->ResetData();
    }
}

void PomurChannel::GetBuffers(std::vector<r6600::DataBuffer*>& buffers) const {
    buffers.clear();
    buffers.push_back(overall_.Get());
    buffers.push_back(spectrum_.Get());
}

void PomurChannel::Update() {
    // lastRecordTime_ carries the record seen last from one poll to the next; Reset's 0 makes the
    // next record count as new.
    if (!overall_ || !overall_->GetCurrentRecordTime(lastRecordTime_))
        return;
    newValue_ = true;
    {
        r6600::BufferLock guard(*overall_.Get());
        const double* value = overall_->GetMainArray();
        if (overall_->IsReadingComplete() && value != nullptr) {
            valid_ = true;
            current_ = *value;
        } else {
            valid_ = false;
            reference_ = 0.0;
            current_ = 0.0;
        }
    }
    // Complete values 0, 4, 6 after a reset give references 0, 4, 4: a zero does not fix the
    // reference, the first positive value does.
    if (reference_ <= 0.0)
        reference_ = current_;
}
