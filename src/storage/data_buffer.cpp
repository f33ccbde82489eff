/*
 * Keeps the state of one measurement item's current record and supplies the default behaviour that
 * the classes of data override. Readers go through three pointers to header, type parameters and
 * sensors, which refer either to the buffer's own record or to a selected one, while the reset and
 * sensor setters write the own parts. The trend and history stores are created here with as many
 * columns as the class reports, and a class without columns gets no store. Links to other buffers
 * supply start conditions and blocking status bits; they are checked for cycles when set, because
 * following them takes the other buffer's lock.
 */
#include "storage/data_buffer.h"

#include <cassert>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/definitions.h"
#include "core/stream_file_buffered.h"
#include "core/unit.h"
#include "params/limit_band_mask.h"
#include "params/project_paths.h"
#include "storage/data_buffer_old.h"
#include "storage/older_layout_copy.h"
#include "storage/reference.h"
#include "storage/trend_row_store.h"

namespace r6600 {

void DataBufferDeleter::operator()(DataBuffer* buffer) const {
    if (buffer == nullptr)
        return;
    // The summary is filled by the class's own FillTrendValue, which a base destructor could
    // no longer reach.
    buffer->Lock();
    buffer->CommitAndClose();
    // The mutex is a member of the buffer, so it has to be released before the delete; destroying
    // a mutex that is still held is undefined behaviour.
    buffer->Unlock();
    delete buffer;
}

DataBuffer::DataBuffer() {
    view_.cursor = -1;
    // This has to come before ResetSensors, which reads the channel lists through curParams_,
    // still null until the own record is made current. The virtual ResetPayload reached from here
    // is the empty base version, since no subclass part exists yet.
    ResetRecordState();
    ResetSensors();
}

DataBuffer::~DataBuffer() {
    // Buffers deleted through their owners are committed and closed already.
    if (fileWritten_)
        CommitAndClose();
    dataFile_.Close();
}

// --- Record state ---------------------------------------------------------------------

void DataBuffer::UseOwnRecord() {
    // The three pointers switch together, so that header, parameters and sensors describe the same
    // record. The parameters are those inside the item copy, so a change of the item's definition
    // shows in the own record at once.
    curHeader_ = &ownHeader_;
    curParams_ = &item_.body.cell.typeParam;
    curSensors_ = &ownSensors_;
}

int32_t DataBuffer::GetCurrentDataLength() const {
    const int32_t n = curHeader_->GetDataLength();
    return n < 0 ? 0 : n;
}

int32_t DataBuffer::AdoptOldLayoutCount(const DataBufferOld& old, int64_t bytesPerValue,
                                        int32_t extraValues) {
    // The count comes from the old object, so it is checked against the bytes held before anything
    // changes. With 8 bytes per value, n = 1000 and 2 extra values, the object must hold 8016
    // bytes. The product is formed in 64 bits because a large count could overflow 32.
    const int32_t n = old.GetCount();
    if (n < 0 || !old_layout_holds(old, bytesPerValue * (int64_t{n} + extraValues)))
        return -1;
    UseOwnRecord();
    ownHeader_.SetDataLength(n);
    SetLength(n);
    return n;
}

void DataBuffer::ResetRecordState() {
    // The own record must be current first: the next line takes the data length through
    // curParams_, which could otherwise still point to the parameters of a selected record.
    UseOwnRecord();
    ownHeader_.SetDataLength(curParams_->GetDataLength());
    ResetData();
}

void DataBuffer::ResetData() {
    dataValid_ = false;
    unsaved_ = false;
    // A reset counts as new data too, so that consumers polling the flag notice that the former
    // reading is gone.
    newData_ = true;
    final_ = false;
    ownHeader_.SetAverages(0);
    ownHeader_.SaturateAveragesByte();
    ownHeader_.SetStatus(0);
    ownHeader_.Set<int32_t>(DataRecordHeader::kOffsetElapsedSeconds, 0);
    if (trend_ != nullptr && trendReset_)
        trend_->Clear();
    ResetPayload();
}

void DataBuffer::ResetSensors() {
    // The counts come from the current record's parameters, while the lists filled are the own
    // ones. Existing entries are overwritten with defaults, not just added to.
    const size_t ac = curParams_->GetAcChannels().size();
    const size_t dc = curParams_->GetDcChannels().size();
    ownSensors_.ac.assign(ac, default_ac_sensor_settings());
    ownSensors_.dc.assign(dc, default_dc_sensor_settings());
}

std::vector<double> DataBuffer::EntryValues(const DataRecordIndexEntry& entry, size_t count) {
    std::vector<double> values = entry.scalarValues;
    // Short lists are padded and long ones are left whole: two stored values with count 4 gain two
    // zeros, five stay five. Callers can therefore index below count without a check.
    if (values.size() < count)
        values.resize(count, 0.0);
    return values;
}

std::vector<double> DataBuffer::EntryValues(int32_t n, size_t count) const {
    const DataRecordIndexEntry* entry = index_.GetEntry(n);
    // An empty list tells a missing record from one with few values, which would come back padded
    // with zeros.
    if (entry == nullptr)
        return {};
    return EntryValues(*entry, count);
}

// --- Accessors ------------------------------------------------------------------------

int32_t DataBuffer::GetValueKind(int32_t i) const {
    if (i < 0 || static_cast<size_t>(i) >= valueKinds_.size())
        return 0;
    return valueKinds_[static_cast<size_t>(i)];
}

const uint8_t* DataBuffer::GetFlagArray() const {
    return flagArrays_.empty() ? nullptr : flagArrays_.front();
}

const double* DataBuffer::GetArrayPointer(int32_t i) const {
    if (i < 0)
        return nullptr;
    const auto index = static_cast<size_t>(i);
    // The index runs through both lists as if they were one: with two channel arrays and two
    // second ones, index 3 is the second list's element 1. The unsigned subtraction cannot wrap,
    // because that branch is reached only when index is at least the first list's size.
    const double* array = nullptr;
    if (index < channelArrays_.size())
        array = channelArrays_[index];
    else if (index - channelArrays_.size() < secondChannelArrays_.size())
        array = secondChannelArrays_[index - channelArrays_.size()];
    // A list may hold a null entry. It must be caught before the offset is added, or the caller
    // would get a pointer that is not null but points nowhere.
    if (array == nullptr)
        return nullptr;
    return array + firstElementOffset_;
}

int32_t DataBuffer::GetArrayCount() const {
    return static_cast<int32_t>(channelArrays_.size() + secondChannelArrays_.size());
}

const AcSensorSettings& DataBuffer::GetAcSensor(int32_t n) const {
    if (n < 0 || static_cast<size_t>(n) >= curSensors_->ac.size())
        return default_ac_sensor_settings();
    return curSensors_->ac[static_cast<size_t>(n)];
}

const DcSensorSettings& DataBuffer::GetDcSensor(int32_t n) const {
    if (n < 0 || static_cast<size_t>(n) >= curSensors_->dc.size())
        return default_dc_sensor_settings();
    return curSensors_->dc[static_cast<size_t>(n)];
}

void DataBuffer::SetAcSensor(int32_t n, const AcSensorSettings& record) {
    if (n < 0)
        return;
    // The list grows before the write: setting record 3 in a list of two makes it four long, with
    // record 2 left zero-filled. GetAcSensor reads the current record's list, so it shows this
    // change only while the own record is current.
    ownSensors_.ExtendAc(static_cast<size_t>(n) + 1);
    ownSensors_.ac[static_cast<size_t>(n)] = record;
}

void DataBuffer::SetDcSensor(int32_t n, const DcSensorSettings& record) {
    if (n < 0)
        return;
    ownSensors_.ExtendDc(static_cast<size_t>(n) + 1);
    ownSensors_.dc[static_cast<size_t>(n)] = record;
}

bool DataBuffer::HasForceAndMotionSensors() const {
    return HasForceAndMotionSensors(&GetAcSensor(0), &GetAcSensor(1));
}

bool DataBuffer::HasForceAndMotionSensors(const AcSensorSettings* a, const AcSensorSettings* b) {
    if (a == nullptr || b == nullptr)
        return false;
    auto force = [](const AcSensorSettings& s) { return s.unit.GetQuantity() == QuantityForce; };
    auto motion = [](const AcSensorSettings& s) {
        return units_compatible(&kUnitGAcceleration, &s.unit, true, true);
    };
    // The order of the two sensors does not matter; two force sensors or two motion sensors do not
    // qualify.
    return (force(*a) && motion(*b)) || (force(*b) && motion(*a));
}

DisplayCurve DataBuffer::GetDisplayCurve(int32_t index) const {
    if (index < 0 || index > 1)
        return {};
    return displayCurves_[index];
}

int32_t DataBuffer::GetSamplesPerPeriod() const {
    if (!dataValid_)
        return 0;
    const double speed = curHeader_->GetSpeed();
    const bool frequencyAxis = abscissaKind_ == kAbscissaFrequency ||
                               abscissaKind_ == kAbscissaOrders ||
                               abscissaKind_ == kAbscissaOctaves;
    // The cepstrum is grouped with the time axis, so its period is also the reciprocal of the
    // speed.
    const bool timeAxis = abscissaKind_ == kAbscissaTime || abscissaKind_ == kAbscissaCepstrum;
    if (speed > 0 && (frequencyAxis || timeAxis)) {
        // A graph scales the view step; until then it is 0 and no period maps to samples.
        const double step = view_.step;
        if (!(step > 0.0 && std::isfinite(step)))
            return 0;
        // On a frequency axis a speed of 25 with step 0.5 gives 25 / 0.5 = 50 samples; on a time
        // axis with step 0.001 it gives 0.04 / 0.001 = 40.
        const double samples = std::round((frequencyAxis ? speed : 1.0 / speed) / step);
        // A tiny step can give a quotient beyond int32_t, and converting that would be undefined,
        // so it is capped at the largest value. The negated comparison would send a NaN the same
        // way.
        if (!(samples < static_cast<double>(std::numeric_limits<int32_t>::max())))
            return std::numeric_limits<int32_t>::max();
        return static_cast<int32_t>(samples);
    }
    // Integer division: a visible range from 0 to 1999 gives 99, and a range narrower than 20
    // gives 0.
    return (view_.highest - view_.lowest) / 20;
}

// --- Trend stores ---------------------------------------------------------------------

void DataBuffer::CreateTrendStore(uint32_t rows, uint32_t capacity, bool reset) {
    // The old store goes first, so that a class without trend columns ends up with none. Users of
    // trend_ therefore have to test it for null.
    trend_.reset();
    trendReset_ = reset;
    const int32_t columns = GetTrendColumnCount();
    if (columns == 0)
        return;
    trend_ = std::make_unique<TrendRowStore>();
    trend_->Setup(rows, capacity, static_cast<uint32_t>(columns));
}

void DataBuffer::CreateHistoryStore(FILETIME origin) {
    history_.reset();
    const int32_t columns = GetTrendValueCount();
    if (columns == 0)
        return;
    history_ = std::make_unique<TrendRowStore>();
    // The room is taken from the record count at this moment, so the index has to be built before
    // the store is created.
    history_->SetupAt(1, static_cast<uint32_t>(index_.GetCount()), static_cast<uint32_t>(columns),
                      origin);
    RebuildTrend();
}

int32_t DataBuffer::GetTrendSeriesCount(bool arrays) const {
    if (arrays)
        return GetArrayCount();
    if (history_ == nullptr)
        return 0;
    return GetTrendValueCount() + (HasExtraTrendColumn() ? 1 : 0);
}

const double* DataBuffer::GetTrendColumnId(int32_t i) const {
    if (history_ == nullptr || i < 0)
        return nullptr;
    const auto arrays = static_cast<int32_t>(channelArrays_.size());
    if (i < arrays)
        return history_->GetRowValues(static_cast<uint32_t>(i));
    const bool extra = HasExtraTrendColumn();
    if (extra && i == arrays)
        return history_->GetSpeeds();
    // The speeds take one series number but no value row, so later numbers move back by one. With
    // two channel arrays, four value rows and the extra column, series 0 and 1 are rows 0 and 1,
    // series 2 the speeds, series 3 and 4 rows 2 and 3, and series 5 is out of range.
    if (extra)
        --i;
    if (i >= GetTrendValueCount())
        return nullptr;
    return history_->GetRowValues(static_cast<uint32_t>(i));
}

void DataBuffer::UpdateTrendWindow(FILETIME& from, FILETIME& to, double& fromSeconds,
                                   double& toSeconds, const int64_t& span) {
    if (trend_ != nullptr)
        trend_->GetTimeWindow(from, to, fromSeconds, toSeconds, span);
}

int32_t DataBuffer::GetHistoryRowCount() const {
    return history_ == nullptr ? 0 : static_cast<int32_t>(history_->GetEntryCount());
}

std::vector<FILETIME> DataBuffer::GetHistoryTimes() const {
    std::vector<FILETIME> times;
    if (history_ == nullptr)
        return times;
    times.reserve(history_->GetEntryCount());
    for (uint32_t i = 0; i < history_->GetEntryCount(); ++i)
        times.push_back(history_->GetTime(i));
    return times;
}

// --- Base behaviour of the class operations -------------------------------------------

bool DataBuffer::WriteExtraBlock(Stream&) {
    // Having nothing to write counts as success, in line with the default extra block size of 0.
    return true;
}

// Classes without an older layout copy nothing.
bool DataBuffer::ExportToOld(DataBufferOld&) {
    return false;
}

bool DataBuffer::ImportFromOld(const DataBufferOld&) {
    return false;
}

int32_t DataBuffer::GetDefinedPayloadSize(const DataBufferOld& old) const {
    return old.ByteSize();
}

const Unit* DataBuffer::GetUnit(int32_t) const {
    return curParams_->GetUnitPtr();
}

std::vector<double> DataBuffer::ExpandToBands(const std::vector<double>& values) const {
    std::vector<double> result = values;
    // Values {1, 2} with four bands become {1, 2, 2, 2}. An empty list stays empty because it has
    // no last element to repeat, and a list longer than the bands is not cut.
    if (!result.empty() && result.size() < bands_.size())
        result.resize(bands_.size(), values.back());
    return result;
}

void DataBuffer::CopyViewState(const DataBuffer* other) {
    // The types compared are those of the current records; on a mismatch the view stays as it was.
    if (other != nullptr && other->curParams_->type == curParams_->type)
        view_ = other->view_;
}

void DataBuffer::SetupSignals(bool) {}

void DataBuffer::SetupDisplayUnits(const DisplayUnitOptions&) {}

bool DataBuffer::LoadReference(std::wstring_view folder) {
    // Dropped before the search, so that a failed load cannot leave the previous reference in
    // place.
    reference_.reset();
    // The project's "references" file first; then the older per-item file.
    if (LoadProjectReference())
        return true;
    StreamFileBuffered file;
    if (file.OpenRead(ref_file_path(folder, item_.id).c_str()) && !ReadReference(file, false))
        file.Close();
    return true;
}

bool DataBuffer::ReadReference(Stream& stream, bool) {
    // The record is read into a separate object that replaces reference_ only when the read
    // succeeds, so a partly read reference is never installed.
    auto reference = std::make_unique<ReferenceValue>();
    if (!reference->Read(stream, &item_.body.cell.typeParam))
        return false;
    reference_ = std::move(reference);
    return true;
}

bool DataBuffer::SetCondition(const Condition* condition) {
    if (!TakesCondition())
        return false;
    // Only the pointer is kept, so the condition has to live until it is detached or replaced.
    condition_ = condition;
    SetConditionBuffer(condition != nullptr);
    return true;
}

bool DataBuffer::EvaluateCondition(bool, bool, uint32_t&) {
    // A class without a condition passes and leaves the status bits alone.
    return true;
}

void DataBuffer::FillTrendValue(TrendValue& value, const DataRecordIndexEntry& entry) const {
    // The base knows no measured values, so the three value fields are marked as holding none;
    // time, speed and status come from the record's header.
    const double invalid = invalid_double();
    value.Init(entry.header.GetRecordTime(), entry.header.GetSpeed(), invalid, invalid, invalid,
               entry.header.GetStatus());
}

void DataBuffer::FillTrendValue(TrendValue& value) const {
    const double invalid = invalid_double();
    value.Init(curHeader_->GetRecordTime(), curHeader_->GetSpeed(), invalid, invalid, invalid,
               curHeader_->GetStatus());
}

double DataBuffer::GetAbscissaStep() const {
    return curParams_->GetAbscissaStep();
}

void DataBuffer::ExportText(Stream&) {}

double DataBuffer::GetAcquisitionTime() const {
    return curParams_->GetAcquisitionTime();
}

double DataBuffer::GetDurationForAverages(int32_t mode) const {
    return curParams_->GetTotalTime(mode);
}

double DataBuffer::GetAverageStepTime(int32_t mode) const {
    return curParams_->GetAverageStepTime(mode);
}

double DataBuffer::GetElapsedTime(std::span<const int32_t> averagingRecord) const {
    if (averagingRecord.size() < 3)
        return 0.0;
    return GetDurationForAverages(averagingRecord[2]);
}

// --- Sources of conditions ------------------------------------------------------------

bool DataBuffer::SourceReaches(const DataBuffer* start, const DataBuffer* target) {
    std::vector<const DataBuffer*> pending{start};
    // A buffer may be its own source, so the walk must remember where it has been; without this
    // set such a link would keep it running forever.
    std::unordered_set<const DataBuffer*> seen;
    while (!pending.empty()) {
        const DataBuffer* buffer = pending.back();
        pending.pop_back();
        if (buffer == nullptr || !seen.insert(buffer).second)
            continue;
        if (buffer == target)
            return true;
        pending.push_back(buffer->startSource_);
        pending.push_back(buffer->thresholdSource_);
    }
    return false;
}

bool DataBuffer::SetStartConditionSource(DataBuffer* other) {
    // The old link is cleared first, so every refusal below leaves the buffer without a start
    // condition.
    startSource_ = nullptr;
    if (other == nullptr || !other->HasCondition())
        return false;
    // A buffer may be its own source (its lock is recursive); a longer cycle would let two
    // device threads lock the two buffers in opposite orders.
    const bool cycle = other != this && SourceReaches(other, this);
    assert(!cycle && "condition sources must not form a cycle");
    // Needed beside the assert, which does nothing in builds that define NDEBUG.
    if (cycle)
        return false;
    startSource_ = other;
    return true;
}

bool DataBuffer::SetThresholdSource(DataBuffer* other) {
    const bool cycle = other != nullptr && other != this && SourceReaches(other, this);
    assert(!cycle && "condition sources must not form a cycle");
    if (cycle) {
        thresholdSource_ = nullptr;
        return false;
    }
    // Unlike a start source, this one needs no condition, since only its status is read; null
    // removes the link.
    thresholdSource_ = other;
    return true;
}

bool DataBuffer::CheckStartCondition(bool ignoreIcp, bool ignoreOverload, uint32_t& status) {
    // The answer is inverted against EvaluateCondition: true means blocked. Without a source
    // nothing blocks, and a failing test may have added its bits to status.
    return startSource_ != nullptr &&
           !startSource_->EvaluateCondition(ignoreIcp, ignoreOverload, status);
}

bool DataBuffer::CheckThresholdIdBlock(bool ignoreIcp, bool ignoreOverload, uint32_t& status) {
    if (thresholdSource_ == nullptr)
        return false;
    // The mutex is taken directly instead of through Lock, so deferred values are not computed for
    // a check that needs only the status.
    std::lock_guard guard(thresholdSource_->lock_);
    // The own header is read, not the current one, so selecting a stored record in the source does
    // not change the outcome.
    const int32_t sourceStatus = thresholdSource_->ownHeader_.GetStatus();
    if (status_has_other_bits(ignoreIcp, ignoreOverload, true, sourceStatus)) {
        status |= kStatusControlCellError;
        // An error in the source is reported through the status bit alone; the answer stays false,
        // so callers have to look at status as well.
        return false;
    }
    // The mask 0x7E0000 covers the six bits from 0x20000 to 0x400000; lower bits of the source's
    // status are not passed on.
    const uint32_t blocking = static_cast<uint32_t>(sourceStatus) & kStatusBlockingMask;
    status |= blocking;
    return blocking != 0;
}

bool DataBuffer::IsSpeedBlocked(double speed) const {
    return item_.body.cell.IsSpeedOutside(speed);
}

}  // namespace r6600
