/*
 * Holds the working state of a balancing session and moves readings from the measurement buffers
 * into the project's runs. CreateMeasurementObjects builds an item and a buffer per distinct
 * channel, ReadLatestReading polls a buffer for display, and StoreReadings writes the readings
 * into the current run and releases the buffers. currentRun_ picks the row that most methods work
 * on, and selectedPlane_ decides how a plane maps to a buffer, so ChooseSelectedPlane belongs
 * before CreateMeasurementObjects. Spectra are kept twice: as measured in cache lists 0 to 2 and
 * converted for display in lists 3 and 4. Buffer contents are read under a BufferLock, because
 * device threads write them.
 */
#include "balancing/balancer_data.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/definitions.h"
#include "core/phasor.h"
#include "core/unit_conversion.h"
#include "params/cell_settings.h"
#include "storage/data_buffer_aps.h"
#include "system/record_status_summary.h"
#include "texts/interface_error_texts.h"
#include "texts/result_code_texts.h"

using r6600::BalancingViewCache;
using r6600::DataBuffer;
using r6600::is_invalid;
using r6600::set_invalid;

namespace {

// The detection code given as the source to detection_factor: measured amplitudes count as RMS
// values.
constexpr int32_t kRms = 3;
constexpr double kTwoPi = 6.283185307179586;
// The square of kTwoPi, for conversions that differentiate or integrate twice.
constexpr double kTwoPiSquared = 39.47841760435743;

// The measured values of a complete reading free of status bits; the caller holds the lock.
struct LatestValues {
    // These three have no default value, so latest_values marks them missing before its early
    // return.
    double amplitude;
    double phase;
    double speedHz;
    int32_t averagesDone = 0;
    bool valid = false;
};

// May give null, so callers test the pointer before reading a channel, unit or average count from
// it.
const r6600::ApsSettings* aps_settings(const DataBuffer& buffer) {
    return buffer.GetItemTypeParam().GetSettings<r6600::ApsSettings>();
}

// All or nothing: a buffer of another type, without valid data, with an unfinished reading or with
// a status bit set gives missing values and valid == false. The amplitude is not yet converted and
// the speed is in Hz.
LatestValues latest_values(const DataBuffer& buffer) {
    LatestValues values;
    set_invalid(values.amplitude);
    set_invalid(values.phase);
    set_invalid(values.speedHz);
    const auto* aps = dynamic_cast<const r6600::DataBufferAps*>(&buffer);
    if (aps == nullptr || !buffer.IsDataValid() || !buffer.IsReadingComplete() ||
        buffer.GetHeader().GetStatus() != 0)
        return values;
    values.amplitude = aps->amplitude;
    values.phase = aps->phase;
    values.speedHz = buffer.GetHeader().GetSpeed();
    values.averagesDone = buffer.GetHeader().GetAverages();
    values.valid = true;
    return values;
}

// The buffer's spectrum: channel arrays 0 to 2 (amplitudes, phases, frequencies) of the
// stored length; a buffer without them leaves the lists empty.
void copy_spectrum(const DataBuffer& buffer, BalancingViewCache& cache) {
    // Cleared before anything is copied, so that a buffer with fewer arrays cannot leave part of
    // an earlier spectrum behind.
    for (size_t i = 0; i < 3; ++i)
        cache.lists[i].clear();
    const std::vector<double*> arrays = buffer.GetChannelArrays();
    // A negative length counts as 0, which keeps the pointer range of the copy below valid.
    const int32_t length = std::max(buffer.GetLength(), 0);
    for (size_t i = 0; i < 3 && i < arrays.size(); ++i)
        if (arrays[i] != nullptr)
            cache.lists[i].assign(arrays[i], arrays[i] + length);
    // The unit must travel with the lists, since convert_balancing_spectrum takes it as the source
    // unit. Without settings the cache keeps the unit it had.
    if (const r6600::ApsSettings* aps = aps_settings(buffer))
        cache.amplitudeUnit = aps->unit;
}

// A line without a stored frequency counts as 0 Hz.
double frequency_at(const BalancingViewCache& cache, size_t i) {
    return i < cache.lists[2].size() ? cache.lists[2][i] : 0.0;
}

}  // namespace

// Rebuilds lists 3 and 4 from the measured lists 0 and 1, and maxDisplayAmplitude with them. The
// measured lists are never changed, so the function can run again after each change of unit or
// detection without conversions piling up.
void convert_balancing_spectrum(BalancingViewCache& cache, const r6600::Unit& target,
                                int32_t detection) {
    std::vector<double>& amplitudes = cache.lists[3];
    std::vector<double>& phases = cache.lists[4];
    amplitudes = cache.lists[0];
    phases = cache.lists[1];
    cache.maxDisplayAmplitude = 0.0;
    // With no spectrum the maximum stays 0, which adds nothing to the common scale in
    // GetMaxDisplayAmplitude.
    if (amplitudes.empty())
        return;
    double scale = 1.0;
    double offset = 0.0;
    int32_t order = 0;
    // Units that cannot be converted into each other leave the amplitudes in their own unit; the
    // detection factor below still applies.
    if (!r6600::unit_conversion_ex(&cache.amplitudeUnit, &target, scale, offset, order)) {
        scale = 1.0;
        offset = 0.0;
        order = 0;
    }
    scale *= r6600::detection_factor(kRms, detection);
    if (scale != 1.0 || offset != 0.0 || order != 0) {
        for (size_t i = 0; i < amplitudes.size(); ++i) {
            double& a = amplitudes[i];
            if (scale != 1.0)
                a *= scale;
            // The offset is added after scaling, so it is in terms of the scaled value.
            if (offset != 0.0)
                a += offset;
            const double f = frequency_at(cache, i);
            double turn = 0.0;
            // A negative order differentiates and a positive one integrates: a step multiplies or
            // divides by 2 pi f and turns the phase by 90 or -90 degrees. For example, amplitude 2
            // at 50 Hz with order -1 becomes 2 * 6.2832 * 50 = 628.3 and its phase gains 90
            // degrees; order 1 takes 628.3 back to 2.
            switch (order) {
                case -2:
                    a = a * kTwoPiSquared * f * f;
                    turn = 180.0;
                    break;
                case -1:
                    a = a * kTwoPi * f;
                    turn = 90.0;
                    break;
                case 1:
                    a = a / kTwoPi / f;
                    turn = -90.0;
                    break;
                case 2:
                    a = a / kTwoPiSquared / f / f;
                    turn = -180.0;
                    break;
                default:
                    break;
            }
            // The phase list may be shorter than the amplitude list.
            if (i < phases.size())
                phases[i] += turn;
        }
        // Phases were turned only if the order is not 0, so otherwise they keep their stored form.
        if (order != 0)
            for (double& phase : phases)
                phase = r6600::normalize_angle(phase);
    }
    // Missing and NaN amplitudes are passed over. The search starts from 0, so the result is never
    // negative.
    for (double a : amplitudes)
        if (!is_invalid(a) && !std::isnan(a) && a > cache.maxDisplayAmplitude)
            cache.maxDisplayAmplitude = a;
}

// Resolution 3 gives 4 << 3 = 32. Out-of-range codes are clamped first, so -1 gives 4 and 12 gives
// 4 << 8 = 1024, and the shift count stays valid.
uint32_t balancer_block_size_code(int32_t resolution) {
    const int32_t code = std::clamp(resolution, 0, BalancerData::kMaxResolutionCode);
    return 4u << code;
}

// --- Lifetime and project -------------------------------------------------------------

BalancerData::BalancerData() : project_(nullptr) {}

BalancerData::~BalancerData() {
    Close();
}

// Leaves currentRun_, selectedPlane_ and modified_ as they are; only the measurement objects and
// the project go.
void BalancerData::Close() {
    ReleaseMeasurementObjects();
    project_.Clear();
}

// The current run and selected plane are carried over from the previous project, so the caller has
// to position them afterwards, for example with GoToFirstRun and ChooseSelectedPlane.
bool BalancerData::OpenProject(const std::wstring& directory, const std::wstring& name,
                               bool& oldVersion, std::vector<std::wstring>* errors) {
    ReleaseMeasurementObjects();
    project_.Clear();
    modified_ = false;
    oldVersion = false;
    const r6600::Ret code = project_.Open(directory, name);
    if (code == r6600::NoError)
        return true;
    // The convertible format is still a failure: false is returned and the error text is appended,
    // and oldVersion lets the caller offer a conversion.
    oldVersion = code == r6600::BadVersionConvertable;
    if (errors != nullptr)
        errors->push_back(fs_error_text(code));
    return false;
}

bool BalancerData::Validate(bool, std::vector<std::wstring>&) const {
    return true;
}

bool BalancerData::ApplySetup(const r6600::BalancingSetup& setup,
                              const std::vector<r6600::BalancingPlane>* planes) {
    bool planesDiffer = false;
    if (planes != nullptr) {
        for (int32_t p = 0; p < project_.GetPlaneCount(); ++p) {
            const r6600::BalancingPlane* own = project_.PlaneRecord(p);
            if (own == nullptr)
                return false;
            // A list with fewer planes than the project counts as a difference, and the size test
            // comes first so that the index stays in range.
            if (static_cast<size_t>(p) >= planes->size() ||
                own->channel != (*planes)[static_cast<size_t>(p)].channel)
                planesDiffer = true;
        }
    }
    const r6600::BalancingSetup& old = project_.GetSetup();
    if (setup.Equals(old) && !planesDiffer)
        return true;
    // Decided before the project takes the new setup, because old may refer to the project's own
    // record and would then compare equal.
    const bool convert = setup.GetEffectiveDetection() != old.GetEffectiveDetection() ||
                         !(setup.vibrationUnit == old.vibrationUnit);
    const bool result = project_.ApplySetup(&setup);
    if (planes != nullptr)
        project_.SetPlaneChannels(*planes);
    SaveModified();
    // The stored spectra are converted from their measured lists, so no new measurement is needed.
    // Runs or planes without a view cache are skipped.
    if (convert) {
        const r6600::BalancingSetup& now = project_.GetSetup();
        for (int32_t r = 0; r < project_.RunCount(); ++r)
            for (int32_t p = 0; p < project_.GetPlaneCount(); ++p)
                if (BalancingViewCache* cache = project_.ViewCache(r, p))
                    convert_balancing_spectrum(*cache, now.vibrationUnit,
                                               now.GetEffectiveDetection());
    }
    return result;
}

void BalancerData::SetAngleDirection(bool againstRotation) {
    project_.SetAngleDirection(againstRotation);
}

void BalancerData::SetRemoveTrialWeight(bool remove) {
    // Works on a full copy, since the project takes a whole setup and the other settings must
    // survive.
    r6600::BalancingSetup setup = project_.GetSetup();
    // Keeping sets bits 0 and 1 in a two-plane project and bit 0 otherwise; removing clears them.
    const uint8_t all = project_.GetPlaneCount() == 2 ? 0x03 : 0x01;
    setup.keepTrialBits = remove ? 0 : all;
    project_.ApplySetup(&setup);
}

void BalancerData::SetTemporaryKeep(bool keep) {
    project_.SetKeepTrialTemporarily(keep);
    SaveModified();
}

// --- Run navigation ---------------------------------------------------------------------

void BalancerData::GoToFirstRun() {
    // An empty project gets its first run here, so that index 0 has a row to refer to. The added
    // row is not saved at this point.
    currentRun_ = 0;
    if (project_.RunCount() == 0)
        project_.AddRun();
}

void BalancerData::GoToFirstIncompleteRun() {
    if (project_.RunCount() == 0)
        project_.AddRun();
    // Stops at the last run even if that one is complete. With runs 0 and 1 complete and run 2
    // open the result is 2; with all three complete it is also 2.
    currentRun_ = 0;
    while (currentRun_ < project_.LastRunIndex() && project_.IsRunComplete(currentRun_))
        ++currentRun_;
}

bool BalancerData::GoToNextRun() {
    if (currentRun_ < project_.LastRunIndex()) {
        ++currentRun_;
        return true;
    }
    // The current run is the last one here. If the project refuses a new row, the position does
    // not change and nothing is saved.
    if (!project_.AddRun())
        return false;
    SaveModified();
    currentRun_ = project_.LastRunIndex();
    return true;
}

bool BalancerData::GoToPreviousRun() {
    if (currentRun_ <= 0)
        return false;
    --currentRun_;
    return true;
}

void BalancerData::GoToLastRun() {
    // Without runs the index falls back to 0 rather than going negative.
    currentRun_ = std::max(project_.LastRunIndex(), 0);
}

// Run 0 comes before the trial runs, so the last trial run has the plane count as its index: 1 for
// one plane, 2 for two. False, with the position unchanged, while that row does not exist yet.
bool BalancerData::GoToLastTrialRun() {
    if (project_.LastRunIndex() < project_.GetPlaneCount())
        return false;
    currentRun_ = project_.GetPlaneCount();
    return true;
}

void BalancerData::TruncateAfterCurrentRun() {
    // With current run 2 the argument is 3, the number of rows 0 to 2 that stay.
    project_.TruncateRuns(currentRun_ + 1);
    modified_ = true;
}

void BalancerData::ClearCurrentRunReadings(bool clearSlidingBlocks) {
    project_.ResetRun(currentRun_, clearSlidingBlocks);
    modified_ = true;
}

// Passes false, so the sliding block angles of the run are kept.
void BalancerData::ResetCurrentRun() {
    project_.ResetRun(currentRun_, false);
    SaveModified();
}

// Settles the buffer mapping used by CreateMeasurementObjects and BufferOf. With two planes on one
// channel a selection of 1 is kept and -1 becomes 0; with two channels the result is -1.
void BalancerData::ChooseSelectedPlane() {
    const int32_t planes = project_.GetPlaneCount();
    if (project_.DistinctChannelCount() < planes) {
        if (selectedPlane_ < 0 || selectedPlane_ >= planes)
            selectedPlane_ = 0;
    } else {
        selectedPlane_ = -1;
    }
}

// --- Measurement ----------------------------------------------------------------------------

void BalancerData::CreateMeasurementObjects(std::vector<DataBuffer*>& engineBuffers) {
    // Buffers of an earlier call are destroyed here, so pointers that call put into engineBuffers
    // must no longer be in use.
    ReleaseMeasurementObjects();
    for (int32_t p = 0; p < project_.GetPlaneCount(); ++p) {
        // Entries of the current run that carry an error mark are reset up front, also for planes
        // that get no buffer in this pass.
        bool a = false, b = false, c = false, d = false;
        project_.ErrorMarks(currentRun_, p, a, b, c, d);
        if (project_.Entry(currentRun_, p) != nullptr && (a || b || c || d))
            project_.ResetEntry(currentRun_, p, false);
    }
    const r6600::BalancingSetup& setup = project_.GetSetup();
    const int32_t channels = project_.DistinctChannelCount();
    for (int32_t i = 0; i < channels; ++i) {
        auto item = std::make_unique<r6600::ProjectItem>();
        item->MakeDefaultMeasurement();
        // The id is the plane that will receive the reading. With one channel for two planes and
        // plane 1 selected, the single item gets id 1 although i is 0.
        item->id = selectedPlane_ >= 0 ? selectedPlane_ : i;
        item->body.nodeType = r6600::NodeMeasurement;
        r6600::DataCellTypeParam& definition = item->body.cell.typeParam;
        // Type and subtype are set before the defaults are loaded, and the setup's values are
        // written last so that the defaults do not replace them.
        definition = r6600::DataCellTypeParam();
        definition.type = r6600::DataTypeAps;
        definition.subtype = r6600::SubtypeMeasured;
        definition.LoadDefaultSettings();
        if (auto* aps = definition.GetSettings<r6600::ApsSettings>()) {
            aps->channel = project_.PlaneChannel(i);
            aps->unit = setup.vibrationUnit;
            // At least one average, and the check comes before the cast because a negative count
            // would turn into a huge unsigned number.
            aps->numAvg = static_cast<uint32_t>(std::max(setup.averages, 1));
            aps->sampling = static_cast<r6600::Sampling>(setup.sampling);
            aps->resolutionAps = balancer_block_size_code(setup.resolution);
            aps->order = 1.0f;
        }
        r6600::OwnedDataBuffer buffer = DataBuffer::CreateForItem(item.get(), nullptr);
        // A channel without a buffer is left out of both lists, so items_ and buffers_ still pair
        // up by index, and its plane's entry is not reset here.
        if (!buffer)
            continue;
        buffer->CreateTrendStore(256, 512, false);
        // The id and the raw pointer are taken before the moves below, which leave item and buffer
        // empty.
        const int32_t plane = item->id;
        engineBuffers.push_back(buffer.get());
        items_.push_back(std::move(item));
        buffers_.push_back(std::move(buffer));
        // The old reading is cleared only once a buffer exists that can replace it.
        project_.ResetEntry(currentRun_, plane, false);
    }
}

// Buffers go first, since each was created from its item and may still point to it. The member
// order gives the same sequence on destruction.
void BalancerData::ReleaseMeasurementObjects() {
    buffers_.clear();
    items_.clear();
}

// Both lists must grow together, because PlaneOf pairs the i-th item with the i-th buffer.
void BalancerData::AdoptMeasurement(std::unique_ptr<r6600::ProjectItem> item,
                                    r6600::OwnedDataBuffer buffer) {
    items_.push_back(std::move(item));
    buffers_.push_back(std::move(buffer));
}

int32_t BalancerData::PlaneOf(size_t index) const {
    return index < items_.size() ? items_[index]->id : static_cast<int32_t>(index);
}

// With a selected plane only that plane has a buffer, the front one. Otherwise the plane number is
// itself the index into buffers_.
DataBuffer* BalancerData::BufferOf(int32_t plane) const {
    if (selectedPlane_ >= 0) {
        if (plane != selectedPlane_ || buffers_.empty())
            return nullptr;
        return buffers_.front().get();
    }
    if (plane < 0 || static_cast<size_t>(plane) >= buffers_.size())
        return nullptr;
    return buffers_[static_cast<size_t>(plane)].get();
}

bool BalancerData::ReadLatestReading(int32_t plane, double& amplitude, double& phase, double& speed,
                                     RecordStatusSummary& status, int32_t& averagesDone,
                                     int32_t& averagesTotal) {
    // When false is returned, here or for lack of new data, the outputs and the status summary are
    // left untouched.
    DataBuffer* buffer = BufferOf(plane);
    if (buffer == nullptr)
        return false;
    const r6600::BalancingSetup& setup = project_.GetSetup();
    // Held to the end of the method, as copy_spectrum below also reads arrays that the device
    // threads fill.
    r6600::BufferLock hold(*buffer);
    if (!buffer->HasNewData())
        return false;
    // Cleared under the lock, so a reading that arrives later raises the flag again and is not
    // lost.
    buffer->ClearNewData();
    const r6600::ApsSettings* aps = aps_settings(*buffer);
    // Added before the validity test, so that the status of a rejected reading still reaches the
    // caller. The summary collects over several calls, one per plane.
    status.Add(static_cast<uint32_t>(buffer->GetHeader().GetStatus()),
               aps != nullptr ? aps->channel : 0);
    const LatestValues values = latest_values(*buffer);
    if (values.valid) {
        averagesDone = values.averagesDone;
        averagesTotal = aps != nullptr ? static_cast<int32_t>(aps->numAvg) : 0;
        amplitude = r6600::detection_factor(kRms, setup.GetEffectiveDetection()) * values.amplitude;
        phase = values.phase;
        r6600::convert_value(values.speedHz, speed, &r6600::kUnitHz, &setup.speedUnit, nullptr,
                             nullptr);
    } else {
        averagesDone = 0;
        averagesTotal = 0;
        set_invalid(amplitude);
        set_invalid(phase);
        set_invalid(speed);
    }
    if (BalancingViewCache* cache = project_.ViewCache(currentRun_, plane)) {
        copy_spectrum(*buffer, *cache);
        convert_balancing_spectrum(*cache, setup.vibrationUnit, setup.GetEffectiveDetection());
    }
    return true;
}

// Takes the last reading of each buffer without asking for new data, because ReadLatestReading has
// usually cleared that flag already.
void BalancerData::StoreReadings() {
    const int32_t detection = project_.GetSetup().GetEffectiveDetection();
    const r6600::Unit& speedUnit = project_.GetSetup().speedUnit;
    for (size_t i = 0; i < buffers_.size(); ++i) {
        // The lock covers just the copy of the values; conversion and storing run without holding
        // up the device thread.
        LatestValues values;
        {
            r6600::BufferLock hold(*buffers_[i]);
            values = latest_values(*buffers_[i]);
        }
        double amplitude = values.amplitude;
        double speed = values.speedHz;
        // Missing values are not scaled, so their marker reaches the project intact and the run's
        // entry is stored as missing.
        if (values.valid) {
            amplitude *= r6600::detection_factor(kRms, detection);
            r6600::convert_value(values.speedHz, speed, &r6600::kUnitHz, &speedUnit, nullptr,
                                 nullptr);
        }
        // PlaneOf supplies the selected plane when one channel serves several. Source 0 marks a
        // measured reading; the window passes 1 for typed ones.
        project_.StoreMeasurement(currentRun_, PlaneOf(i), r6600::local_time_now(), 0, amplitude,
                                  values.phase, speed);
    }
    SaveModified();
    // Comes last, since the loop above reads the buffers.
    ReleaseMeasurementObjects();
}

std::wstring BalancerData::FirstStatusText() const {
    for (const auto& buffer : buffers_) {
        r6600::BufferLock hold(*buffer);
        // Each buffer is locked on its own, so the answer is not a common snapshot of the
        // channels.
        const int32_t status = buffer->GetHeader().GetStatus();
        if (status != 0)
            return meas_status_text(status);
    }
    return {};
}

bool BalancerData::HasReadingStatus() const {
    for (const auto& buffer : buffers_) {
        r6600::BufferLock hold(*buffer);
        if (buffer->GetHeader().GetStatus() != 0)
            return true;
    }
    return false;
}

// --- Values entered by the user ------------------------------------------------------------

void BalancerData::EnterReading(int32_t plane, r6600::FILETIME time, uint8_t source,
                                double amplitude, double phase, double speed) {
    project_.StoreMeasurement(currentRun_, plane, time, source, amplitude, phase, speed);
    SaveModified();
}

bool BalancerData::EnterInfluenceFactor(int32_t plane, r6600::FILETIME time, double amplitudeFactor,
                                        double phaseFactor) {
    // The project takes the factor in mm/s RMS per kg: convert the typed display values at
    // the entry's speed first, then let it truncate and recompute.
    const int32_t k = currentRun_ - 1;
    // k is the index of the trial weight behind the current run: run 1 gives 0, run 2 gives 1.
    if (!project_.SetDynamicFactor(k, plane, amplitudeFactor, phaseFactor))
        return false;
    double amplitude = 0.0;
    double phase = 0.0;
    // Reads the converted factor back and enters that one. The file is written only if all three
    // steps succeed.
    if (!project_.GetDynamicFactor(k, plane, amplitude, phase) ||
        !project_.EnterDynamicFactor(k, plane, time, amplitude, phase))
        return false;
    SaveModified();
    return true;
}

// Trial weights belong to a plane and not to a run, so currentRun_ plays no part here.
void BalancerData::SetTrialWeight(int32_t plane, double mass, double angle) {
    project_.SetTrialWeight(plane, mass, angle);
    SaveModified();
}

void BalancerData::SetSlidingBlockAngles(int32_t plane, const std::vector<double>& angles) {
    project_.SetBlockAngles(currentRun_, plane, angles);
    SaveModified();
}

void BalancerData::SetSplitAngles(int32_t plane, double angle1, double angle2) {
    project_.SetSplitAngles(currentRun_, plane, angle1, angle2);
    SaveModified();
}

void BalancerData::SetSplitComponents(int32_t plane, int32_t first, int32_t second) {
    project_.SetSplitComponents(currentRun_, plane, first, second);
    SaveModified();
}

// --- Read-only accessors -------------------------------------------------------------------

bool BalancerData::GetReading(int32_t plane, double& amplitude, double& phase,
                              double& speed) const {
    return GetReading(currentRun_, plane, amplitude, phase, speed);
}

bool BalancerData::GetReading(int32_t run, int32_t plane, double& amplitude, double& phase,
                              double& speed) const {
    return project_.RunValues(run, plane, amplitude, phase, speed);
}

bool BalancerData::GetInfluenceFactor(int32_t plane, int32_t& trialPlane, int32_t& planeIndex,
                                      double& amplitudeFactor, double& phaseFactor) const {
    // The indices are set before the test, so the caller gets them even when false is returned;
    // the factors are then missing.
    trialPlane = currentRun_ - 1;
    planeIndex = plane;
    set_invalid(amplitudeFactor);
    set_invalid(phaseFactor);
    if (!project_.IsTrialRun(currentRun_))
        return false;
    double amplitude = 0.0;
    double phase = 0.0;
    double speed = 0.0;
    // Only the speed is used further: the displayed factor depends on the speed of the run's
    // reading.
    project_.RunValues(currentRun_, plane, amplitude, phase, speed);
    return project_.GetDynamicFactorDisplay(trialPlane, plane, speed, amplitudeFactor, phaseFactor);
}

bool BalancerData::GetTrialWeight(int32_t plane, double& mass, double& angle) const {
    return project_.GetTrialWeight(plane, mass, angle);
}

double BalancerData::GetRecommendedTrialMass() const {
    double mass = r6600::invalid_double();
    const int32_t plane = project_.PlaneIndex(currentRun_);
    // A run without a trial plane has a negative plane index. The mass is marked missing again in
    // case the refused call wrote to it.
    if (plane < 0 || !project_.RecommendedTrialWeight(plane, mass))
        set_invalid(mass);
    return mass;
}

bool BalancerData::GetCorrection(int32_t plane, r6600::SplitResult& correction,
                                 int32_t& rotation) const {
    // The rotation is filled in even if no correction can be computed.
    rotation = project_.RotationOf(plane);
    return project_.ComputeSplit(currentRun_, plane, correction);
}

std::vector<double> BalancerData::GetSlidingBlockAngles(int32_t plane) const {
    return project_.BlockAngles(currentRun_, plane);
}

// Points into the project's own entry, so it should not be kept across calls that add, reset or
// drop runs.
const BalancingViewCache* BalancerData::GetSpectrum(int32_t plane) const {
    const r6600::BalancingRun* entry = project_.Entry(currentRun_, plane);
    return entry != nullptr ? &entry->viewCache : nullptr;
}

// Runs over the entries of all runs and planes, not just the current run, so the scale built from
// it holds while the user moves between runs.
double BalancerData::GetMaxDisplayAmplitude() const {
    double max = 0.0;
    for (const r6600::BalancingRun& entry : project_.GetEntries())
        max = std::max(max, entry.viewCache.maxDisplayAmplitude);
    return max;
}

bool BalancerData::AreSlidingBlocksComplete() const {
    return project_.AreRunBlockAnglesComplete(currentRun_);
}

void BalancerData::Save() {
    project_.Save();
}

void BalancerData::SaveModified() {
    Save();
    modified_ = true;
}
