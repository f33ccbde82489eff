#include "storage/data_buffer_fresp.h"

#include "core/ac_sensor_settings.h"
#include "core/sampling_tables.h"
#include "core/signal_group.h"
#include "core/stream.h"
#include "storage/array_payload.h"
#include "storage/data_buffer_old.h"
#include "storage/display_unit_options.h"
#include "storage/le_bytes.h"
#include "storage/older_layout_copy.h"

namespace r6600 {

namespace {

constexpr int32_t kViewTimeSignals = 6;
constexpr int32_t kViewSpectra = 7;

// The channel-0 samples of a group when it holds at least n of them; null otherwise.
const double* samples_for(const SignalGroup& group, int32_t n) {
    const std::vector<double>& samples = group.GetPacketSamples(0);
    return samples.size() >= static_cast<size_t>(n) ? samples.data() : nullptr;
}

}  // namespace

DataBufferFresp::DataBufferFresp() {
    secondView_.cursor = -1;
}

void DataBufferFresp::FitGroupsToResponse() {
    const size_t f = GetReGroup().GetPacketSamples(0).size();
    int32_t block = 0;
    round_lines(static_cast<int32_t>(f) - 1, nullptr, &block);
    ResizeTimeIn(static_cast<size_t>(block));
    ResizeTimeOut(static_cast<size_t>(block));
    ResizeAmplIn(f);
    // The output amplitude group: "Aout", or "Ain" again for the power spectrum.
    GetAmplOutGroup()->Resize(f, 0);
}

std::vector<SignalGroup*> DataBufferFresp::GetSignalGroups() {
    return {&GetReGroup(), &GetImGroup(), &GetAmplitudeGroup(), &GetPhaseGroup(), &GetCohGroup()};
}

std::vector<SignalGroup*> DataBufferFresp::GetViewGroups() {
    switch (item_.body.cell.graphSettings.frespView) {
        case kViewTimeSignals:
            return {GetTimeInGroup(), GetTimeOutGroup()};
        case kViewSpectra:
            return {GetAmplInDisplay(), GetAmplOutDisplay()};
        default:
            return {GetRealOutput(), GetImagOutput(), GetAmplitudeDisplay(), GetPhaseView(),
                    &GetCohGroup()};
    }
}

std::vector<double*> DataBufferFresp::GetChannelArrays() const {
    // The arrays are handed out writable, as every class's payload arrays are.
    const auto pointer = [](const SignalGroup& group) {
        return const_cast<double*>(group.GetSamples(0));
    };
    return {pointer(GetReGroup()), pointer(GetImGroup()), pointer(GetCohGroup())};
}

int32_t DataBufferFresp::GetLength() const {
    const int32_t n = curHeader_->GetDataLength();
    return n < 0 ? 0 : n;
}

bool DataBufferFresp::ExportToOld(DataBufferOld& old) {
    const int32_t n = GetLength();
    if (!old.SetCount(n) || !old_layout_holds(old, int64_t{24} * n))
        return false;
    const double* re = samples_for(GetReGroup(), n);
    const double* im = samples_for(GetImGroup(), n);
    const double* coh = samples_for(GetCohGroup(), n);
    // A group without the values makes the whole copy zeros rather than a partial one.
    const bool complete = re != nullptr && im != nullptr && coh != nullptr;
    uint8_t* out = old.Data();
    for (size_t i = 0; i < static_cast<size_t>(n); ++i, out += 24) {
        store_le<double>(out, complete ? re[i] : 0.0);
        store_le<double>(out + 8, complete ? im[i] : 0.0);
        store_le<double>(out + 16, complete ? coh[i] : 0.0);
    }
    return true;
}

bool DataBufferFresp::ImportFromOld(const DataBufferOld& old) {
    const int32_t n = old.GetCount();
    if (n < 0 || !old_layout_holds(old, int64_t{24} * n))
        return false;
    // The imported values are the own record's, whatever record was selected.
    UseOwnRecord();
    ownHeader_.SetDataLength(n);
    double* re = ResizeRe(static_cast<size_t>(n));
    double* im = ResizeIm(static_cast<size_t>(n));
    double* coh = ResizeCoh(static_cast<size_t>(n));
    const uint8_t* in = old.Data();
    for (size_t i = 0; i < static_cast<size_t>(n); ++i, in += 24) {
        re[i] = load_le<double>(in);
        im[i] = load_le<double>(in + 8);
        coh[i] = load_le<double>(in + 16);
    }
    return true;
}

int32_t DataBufferFresp::WritePayload(Stream& stream) {
    const int32_t n = GetLength();
    const double* re = samples_for(GetReGroup(), n);
    const double* im = samples_for(GetImGroup(), n);
    const double* coh = samples_for(GetCohGroup(), n);
    if (re == nullptr || im == nullptr || coh == nullptr)
        return 0;
    if (!write_doubles_le(stream, re, n) || !write_doubles_le(stream, im, n) ||
        !write_doubles_le(stream, coh, n))
        return 0;
    return 24 * n;
}

bool DataBufferFresp::ReadPayload(int32_t n) {
    const DataRecordIndexEntry* entry = index_.GetEntry(n);
    if (entry == nullptr)
        return false;
    const int32_t length = checked_data_length(*entry, dataFile_, 24);
    if (length < 0)
        return false;
    if (!dataFile_.Seek(static_cast<uint64_t>(entry->payloadOffset)))
        return true;
    SetupSignals(entry->header.IsAgainstRotation());
    const auto count = static_cast<size_t>(length);
    double* re = ResizeRe(count);
    double* im = ResizeIm(count);
    double* coh = ResizeCoh(count);
    const bool read = read_doubles_le(dataFile_, re, length) &&
                      read_doubles_le(dataFile_, im, length) &&
                      read_doubles_le(dataFile_, coh, length);
    FitGroupsToResponse();
    return read;
}

const Unit& DataBufferFresp::GetInputUnit() const {
    return GetAcSensor(0).unit;
}

const Unit& DataBufferFresp::GetOutputUnit() const {
    return GetAcSensor(1).unit;
}

SignalAbscissaPtr DataBufferFresp::MakeFrequencyAxis() const {
    auto axis = std::make_shared<SignalAbscissa>();
    axis->x0 = curParams_->GetAbscissaStart();
    axis->dx = curParams_->GetAbscissaStep();
    axis->name = kSignalNameFrequency;
    axis->unit = kUnitHz;
    return axis;
}

SignalAbscissaPtr DataBufferFresp::MakeTimeAxis() const {
    auto axis = std::make_shared<SignalAbscissa>();
    axis->x0 = 0.0;
    axis->dx = 1000.0 * curParams_->GetSamplePeriod();
    axis->name = kSignalNameTime;
    axis->unit = kUnitMillisecond;
    return axis;
}

SignalUnitPtr DataBufferFresp::MakeSpectrumDisplayUnit(const Unit& unit,
                                                       const DisplayUnitOptions& options) const {
    const DataCellGraphSettings& graph = item_.body.cell.graphSettings;
    return std::make_shared<SignalUnitAmpl>(unit, graph.GetModeOr(options.displayMode),
                                            graph.display, db_reference(unit));
}

void DataBufferFresp::CopyViewState(const DataBuffer* other) {
    const auto* fresp = dynamic_cast<const DataBufferFresp*>(other);
    if (fresp == nullptr || fresp->curParams_->type != curParams_->type)
        return;
    view_ = fresp->view_;
    secondView_ = fresp->secondView_;
}

}  // namespace r6600
