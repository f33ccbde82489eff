#include "storage/data_buffer_fresp.h"

#include <algorithm>

#include "core/ac_sensor_settings.h"
#include "core/sampling_tables.h"
#include "core/signal_characteristics.h"
#include "core/stream.h"
#include "storage/array_payload.h"
#include "storage/data_buffer_old.h"
#include "storage/display_unit_options.h"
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

DataBufferFresp::DataBufferFresp(AmplitudeViewMaker makeAmplitudeView)
    : re_(kSignalNameRe, std::make_shared<SignalCharacteristicsCommon>()),
      im_(kSignalNameIm, std::make_shared<SignalCharacteristicsCommon>()),
      coh_(kSignalNameCoherence, std::make_shared<SignalCharacteristicsCommon>()),
      tin_(kSignalNameTimeIn, std::make_shared<SignalCharacteristicsTime>()),
      tout_(kSignalNameTimeOut, std::make_shared<SignalCharacteristicsTime>()),
      ain_(kSignalNameAmplIn, std::make_shared<SignalCharacteristicsAmpl>()),
      amplPhase_(&re_, &im_),
      amplView_(makeAmplitudeView(&amplPhase_.GetAmplitude())),
      ainView_(&ain_),
      phaseView_(&amplPhase_.GetPhase(), amplView_.get()),
      amplDisplay_(&amplView_->GetOutput()),
      ainDisplay_(&ainView_.GetOutput()),
      realImag_(&amplView_->GetOutput(), &phaseView_.GetOutput()) {
    secondView_.cursor = -1;
}

TransformAmplDisplayUnit& DataBufferFresp::ResetAmplitudeDisplay() {
    amplDisplay_.Reset();
    return amplDisplay_;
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

bool DataBufferFresp::ExportToOld(DataBufferOld& old) {
    const int32_t n = GetLength();
    const double* re = samples_for(GetReGroup(), n);
    const double* im = samples_for(GetImGroup(), n);
    const double* coh = samples_for(GetCohGroup(), n);
    if (re != nullptr && im != nullptr && coh != nullptr)
        return export_double_arrays(old, n, {re, im, coh}, n);
    // A group without the values makes the whole copy zeros rather than a partial one.
    if (!old.SetCount(n) || !old_layout_holds(old, int64_t{24} * n))
        return false;
    std::fill_n(old.Data(), size_t{24} * static_cast<size_t>(n), uint8_t{0});
    return true;
}

bool DataBufferFresp::ImportFromOld(const DataBufferOld& old) {
    const int32_t n = AdoptOldLayoutCount(old, 24);
    if (n < 0)
        return false;
    const auto count = static_cast<size_t>(n);
    return import_double_arrays(old, {ResizeRe(count), ResizeIm(count), ResizeCoh(count)}, n);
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
    int32_t length = 0;
    const DataRecordIndexEntry* entry = index_.GetEntry(n);
    const PayloadStart start = seek_array_payload(entry, dataFile_, 24, length);
    if (start != PayloadStart::Ready)
        return start == PayloadStart::Unreached;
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

void DataBufferFresp::SetupSignals(bool againstRotation) {
    tin_.SetUnit(std::make_shared<SignalUnitCommon>(GetInputUnit()));
    tout_.SetUnit(std::make_shared<SignalUnitCommon>(GetOutputUnit()));
    ain_.SetUnitAlias(&tin_);

    re_.SetAbscissa(MakeFrequencyAxis());
    im_.SetAbscissaAlias(&re_);
    ain_.SetAbscissaAlias(&re_);
    tin_.SetAbscissa(MakeTimeAxis());
    tout_.SetAbscissaAlias(&tin_);

    phaseView_.SetShiftSign(againstRotation);
}

void DataBufferFresp::SetupInputDisplayUnits(const Unit& in, const DisplayUnitOptions& options) {
    ainView_.SetOutputUnit(std::make_shared<SignalUnitCommon>(in));
    phaseView_.SetRange0To360(options.phaseRange0To360);
    ainDisplay_.SetOutputUnit(MakeSpectrumDisplayUnit(in, options));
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
