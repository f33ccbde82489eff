/*
 * Gives a measurement's live buffer the shape of a record, handing out direct pointers into the
 * buffer's own arrays instead of copies. The base class creates the buffer from the project item,
 * sizes it from the definition and passes header, definition and sensors through to it. The
 * derived classes cast that buffer to their measurement type and map block numbers to its value
 * arrays. Once values have been written through those pointers, the buffer has to be told:
 * RecordLoaded does so after a load, and two of the Invert methods do it themselves.
 */
#include "animation/zep_binder.h"

#include "instrument/instrument_globals.h"
#include "storage/data_buffer_aps.h"
#include "storage/data_buffer_fresp.h"
#include "storage/data_buffer_orda.h"
#include "storage/display_unit_options.h"
#include "texts/value_settings.h"

namespace zep {

namespace {

// The cast is unchecked, here and in the two functions below. It holds because each derived class
// passes an item of its own measurement type to the constructor; an item of another type would
// make every later access undefined.
r6600::DataBufferOrda& orda(r6600::DataBuffer* buffer) {
    return static_cast<r6600::DataBufferOrda&>(*buffer);
}
r6600::DataBufferAps& aps(r6600::DataBuffer* buffer) {
    return static_cast<r6600::DataBufferAps&>(*buffer);
}
r6600::DataBufferFresp& fresp(r6600::DataBuffer* buffer) {
    return static_cast<r6600::DataBufferFresp&>(*buffer);
}

// The buffer of the item, which must be of the binder's class.
r6600::DataBufferPtr make_buffer(const r6600::ProjectItem& item) {
    r6600::DataBufferPtr buffer(r6600::DataBuffer::CreateForItem(&item, nullptr));
    if (!buffer)
        throw std::invalid_argument("no measurement buffer for the item");
    return buffer;
}

}  // namespace

// Zero counts as not positive, so 0 gives 180 and 180 gives 0. Likewise 90 gives -90 and -90 gives
// 90, so turning twice restores the phase.
double inverted_phase(double degrees) {
    return degrees > 0 ? degrees - 180.0 : degrees + 180.0;
}

Binder::Binder(uint32_t sensors, uint32_t blocks, const r6600::ProjectItem& item)
    : sensorCount_(sensors), blockCount_(blocks), buffer_(make_buffer(item)) {
    // The length comes from the definition inside the new buffer, so this can run only after
    // make_buffer has delivered one; make_buffer throws rather than return null.
    buffer_->SetLength(buffer_->GetItemTypeParam().GetDataLength());
}

Binder::~Binder() = default;

r6600::DataRecordHeader& Binder::Header() {
    return buffer_->GetOwnHeader();
}
const r6600::DataRecordHeader& Binder::Header() const {
    return buffer_->GetOwnHeader();
}
r6600::DataCellTypeParam& Binder::Definition() {
    return buffer_->GetItemTypeParam();
}
const r6600::DataCellTypeParam& Binder::Definition() const {
    return buffer_->GetItemTypeParam();
}

const r6600::AcSensorSettings& Binder::Sensor(uint32_t index) const {
    // The fallback keeps callers that ask for a second sensor working on one-sensor records: with
    // sensorCount_ 1, index 1 reads sensor 0.
    return buffer_->GetAcSensor(index < sensorCount_ ? static_cast<int32_t>(index) : 0);
}

// Unlike Sensor, the index is passed on unchanged, so a write for sensor 1 does not land on sensor
// 0.
void Binder::SetSensor(uint32_t index, const r6600::AcSensorSettings& sensor) {
    buffer_->SetAcSensor(static_cast<int32_t>(index), sensor);
}

const r6600::AcSensorSettings& Binder::SensorOrDefault(uint32_t index) const {
    // A larger index would turn negative in the cast below, so it gets the default record here.
    if (index > static_cast<uint32_t>(INT32_MAX))
        return r6600::default_ac_sensor_settings();
    return buffer_->GetAcSensor(static_cast<int32_t>(index));
}

uint32_t Binder::PointCount() const {
    const int32_t length = Definition().GetDataLength();
    // A negative length would become a huge unsigned count, and loops over the points would run
    // far past the data.
    return length > 0 ? static_cast<uint32_t>(length) : 0;
}

void Binder::RecordLoaded(bool againstRotation) {
    buffer_->SetupSignals(againstRotation);
    r6600::DisplayUnitOptions options;
    options.phaseRange0To360 = instrument_globals().IsPhase0To360();
    options.displayMode = texts::spectrum_detection_mode();
    buffer_->SetupDisplayUnits(options);
}

r6600::Unit Binder::CommonUnit() const {
    if (const r6600::Unit* unit = Definition().GetUnitPtr())
        return *unit;
    // With one sensor the loop does not run and its unit is the result. With two, a single
    // difference is enough to give the empty unit.
    const r6600::Unit& first = Sensor(0).unit;
    for (uint32_t i = 1; i < sensorCount_; ++i)
        if (!(buffer_->GetAcSensor(static_cast<int32_t>(i)).unit == first))
            return r6600::Unit();
    return first;
}

int32_t Binder::DisplayMode() const {
    return buffer_->GetDataCell().graphSettings.GetModeOr(texts::spectrum_detection_mode());
}

// --- Orders -------------------------------------------------------------------------------

BinderOrda::BinderOrda(const r6600::ProjectItem& item) : Binder(1, 2, item) {}

const double* BinderOrda::Block(uint32_t index) const {
    auto& buffer = orda(buffer_.Get());
    // Indexes from 2 upward give null, so callers must test the pointer or stay below BlockCount.
    return index == 0 ? buffer.amplitude.data() : index == 1 ? buffer.phase.data() : nullptr;
}

double* BinderOrda::BlockForWrite(uint32_t index) {
    auto& buffer = orda(buffer_.Get());
    return index == 0 ? buffer.amplitude.data() : index == 1 ? buffer.phase.data() : nullptr;
}

void BinderOrda::ClearValues() {
    orda(buffer_.Get()).amplitude.fill(0.0);
    orda(buffer_.Get()).phase.fill(0.0);
}

void BinderOrda::Invert() {
    for (double& p : orda(buffer_.Get()).phase)
        p = inverted_phase(p);
    // The phases were changed in place, behind the buffer's back; this call tells it that its
    // payload is new.
    buffer_->OnPayloadLoaded();
}

// --- Amplitude and phase ------------------------------------------------------------------

BinderAps::BinderAps(const r6600::ProjectItem& item) : Binder(1, 2, item) {}

const double* BinderAps::Block(uint32_t index) const {
    auto& buffer = aps(buffer_.Get());
    return index == 0 ? &buffer.amplitude : index == 1 ? &buffer.phase : nullptr;
}

double* BinderAps::BlockForWrite(uint32_t index) {
    auto& buffer = aps(buffer_.Get());
    return index == 0 ? &buffer.amplitude : index == 1 ? &buffer.phase : nullptr;
}

void BinderAps::ClearValues() {
    aps(buffer_.Get()).amplitude = 0.0;
    aps(buffer_.Get()).phase = 0.0;
}

void BinderAps::Invert() {
    // A single phase value is turned here, where the orders binder turns a whole array; the
    // amplitude stays as it is in both.
    aps(buffer_.Get()).phase = inverted_phase(aps(buffer_.Get()).phase);
    buffer_->OnPayloadLoaded();
}

// --- Frequency response -------------------------------------------------------------------

BinderFresp::BinderFresp(const r6600::ProjectItem& item) : Binder(2, 3, item) {
    // Sizing the blocks at once gives Block and ReferenceValues samples to point at before any
    // data arrive. The virtual calls resolve to this class's own methods, since its constructor is
    // the one running.
    for (uint32_t b = 0; b < 3; ++b)
        BlockForWrite(b);
    ReferenceValuesForWrite();
}

const double* BinderFresp::Block(uint32_t index) const {
    auto& buffer = fresp(buffer_.Get());
    switch (index) {
        case 0:
            return buffer.GetReGroup().GetSamples(0);
        case 1:
            return buffer.GetImGroup().GetSamples(0);
        case 2:
            return buffer.GetCohGroup().GetSamples(0);
        default:
            return nullptr;
    }
}

double* BinderFresp::BlockForWrite(uint32_t index) {
    auto& buffer = fresp(buffer_.Get());
    // The count is read from the definition at each call, so a definition changed by a load takes
    // effect with the next write access.
    const size_t n = PointCount();
    switch (index) {
        case 0:
            return buffer.ResizeRe(n);
        case 1:
            return buffer.ResizeIm(n);
        case 2:
            return buffer.ResizeCoh(n);
        default:
            return nullptr;
    }
}

void BinderFresp::ClearValues() {
    for (uint32_t b = 0; b < 3; ++b) {
        double* values = BlockForWrite(b);
        std::fill(values, values + PointCount(), 0.0);
    }
}

void BinderFresp::Invert() {
    // Negating real and imaginary part turns the phase by 180 degrees and keeps the magnitude: 3 +
    // 4i becomes -3 - 4i, still of magnitude 5. Block 2, the coherence, has no sign to turn and is
    // left out.
    for (uint32_t b = 0; b < 2; ++b) {
        double* values = BlockForWrite(b);
        for (uint32_t i = 0; i < PointCount(); ++i)
            values[i] = -values[i];
    }
}

void BinderFresp::RecordLoaded(bool againstRotation) {
    Binder::RecordLoaded(againstRotation);
    // The base rebuilds signals and display units first; the groups are fitted to the response
    // afterwards.
    fresp(buffer_.Get()).FitGroupsToResponse();
}

const double* BinderFresp::ReferenceValues() const {
    return fresp(buffer_.Get()).GetAmplInGroup()->GetSamples(0);
}

double* BinderFresp::ReferenceValuesForWrite() {
    return fresp(buffer_.Get()).ResizeAmplIn(PointCount());
}

}  // namespace zep
