/*
 * Runs the life of one measurement item: checking and scaling its inputs, starting and ending
 * readings, and storing them as records in its buffer. Init must succeed before Prepare, since it
 * resolves the channels, scales and header. StartGate then opens a reading, OnCycle may break it
 * off on an overload, and EndOfCycle ends it once its duration has passed; a stop or a missing
 * pulse goes through FinishReading. Both ways meet in StoreReading, which applies the treshold,
 * start and speed conditions. The header member carries the reading's state between these calls,
 * and a parent passes the cycle calls on to its children.
 */
#include "processors/data_processor.h"
#include "processors/online_words.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <exception>
#include <limits>

#include <fmt/printf.h>

#include "acquisition/hub/module_signal_hub.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/filetime.h"
#include "core/log_sink.h"
#include "core/meas_param_limits.h"
#include "core/progress_seconds.h"
#include "core/signal_vector.h"
#include "core/tacho_sensor_settings.h"
#include "core/unit_conversion.h"
#include "dsp/window_weights.h"
#include "params/data_cell_type_param.h"
#include "params/standard_ranges.h"
#include "platform/path_codec.h"
#include "processors/sample_ring.h"
#include "processors/speed_source.h"
#include "storage/data_buffer.h"
#include "storage/recording_format.h"
#include "system/program_log.h"
#include "texts/data_type_names.h"
#include "texts/datetime_texts.h"
#include "texts/message_status_texts.h"
#include "texts/message_texts.h"
#include "value_display/value_axis_desc.h"

namespace {

// Status bits of the channels' overloads and ICP faults, channel 1 to 3.
constexpr uint32_t kOverloadBits[3] = {1, 2, 16};
constexpr uint32_t kIcpBits[3] = {4, 8, 32};

// The level of a cell's treshold test: a positive, finite level; anything else (none, the
// "no value" mark, a level given as -inf) means no test.
double treshold_level(const r6600::DataCell& cell) {
    const double level = cell.threshold;
    return level > 0.0 && level < DBL_MAX ? level : 0.0;
}

// The lines of a result text file: the current record's values as the graphs show them
// (unit, dB or detection: the buffer's first value column with its offset), one a line.
std::string result_text(const r6600::DataBuffer& buffer) {
    const double* values = buffer.GetMainArray();
    const int32_t count = buffer.GetHeader().GetDataLength();
    const ValueAxisDesc desc(buffer, 0, true, true);
    std::string text;
    // Each value is padded to 32 characters plus the line end, so a line takes 33 bytes and 3
    // values give 99. WriteResultText starts at the beginning of the file each time, and a text
    // with the same count of values covers the former one exactly. Without a value column the text
    // is empty.
    for (int32_t i = 0; values != nullptr && i < count; ++i)
        text += fmt::sprintf("%-32.6g\n", desc.Convert(values[i] + desc.GetOffset()));
    return text;
}

// DC input 0 to 3, and the tacho input, of a module's source: every one unless the module
// replays a record, then those the record holds.
bool has_dc_input(const InstrumentModule& module, uint32_t channel) {
    if (module.sourceType != InstrumentModule::kSourceRecord)
        return channel < 4;
    return module.recordPlayer != nullptr &&
           module.recordPlayer->GetFormat().IsDcEnabled(static_cast<int32_t>(channel));
}
bool has_tacho_input(const InstrumentModule& module) {
    if (module.sourceType != InstrumentModule::kSourceRecord)
        return true;
    return module.recordPlayer != nullptr && module.recordPlayer->GetFormat().HasTacho() != 0;
}

// The measurement type's name for the set-up messages.
std::wstring type_text(const r6600::DataCellTypeParam& params) {
    const int32_t code = params.type;
    return data_type_name_text(&code);
}

// The parameter context whose type list holds every measurement type.
constexpr int32_t kContextAllTypes = 7;

// The trigger source whose marks come from the tacho input ("external" in the trigger
// settings). The source is the settings' "trig" word; the neighbouring "TrigMode" word is
// the single/retrigger choice, 1 by default, and refusing speed items on it would refuse
// them on every instrument with untouched settings.
constexpr int32_t kTriggerExternal = 1;

// The measured set's roller diameter in metres; 0 when it has none or is not a length.
float diameter_metres(const InstrumentModule& module) {
    if (!module.setup.diameter.HasUnit())
        return 0.0f;
    try {
        return static_cast<float>(module.setup.diameter.ConvertTo(r6600::kUnitMetre).GetValue());
    } catch (const std::exception&) {
        return 0.0f;
    }
}

// Whole seconds from a 100-ns count, saturated into int32.
int32_t whole_seconds(int64_t ticks) {
    // Seconds are cut, not rounded: 25,000,000 ticks are 2.5 s and give 2. A negative count, which
    // a clock set back during a reading can cause in CheckDuration, gives 0.
    const int64_t s = ticks / 10000000;
    return static_cast<int32_t>(std::clamp<int64_t>(s, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

// --- Free rules -------------------------------------------------------------------------

double normalize_angle(double a) {
    if (!std::isfinite(a) || a >= FLT_MAX)
        return a;
    if (a <= -180.0 || a > 180.0) {
        // fmod keeps the sign and leaves a value between -360 and 360, so one turn more or less is
        // enough to reach the range above -180 up to 180. 270 becomes -90, 540 leaves 180 and
        // stays there, and -180 becomes 180, so the half turn has a single value.
        a = std::fmod(a, 360.0);
        if (a > 180.0)
            a -= 360.0;
        else if (a <= -180.0)
            a += 360.0;
    }
    return a;
}

bool check_orbit_positions(double a, double b, std::wstring& message) {
    // These comparisons are false for NaN, so an undefined angle is refused here. It would pass
    // the sine test below, where a comparison with NaN is false as well.
    const auto inside = [](double x) { return x >= -360.0 && x <= 360.0; };
    if (!inside(a) || !inside(b)) {
        message = texts::Messages().SensorPositionsUndefined;
        return false;
    }
    // |sin 30°| is 0.49999999999999994 in doubles: the limit is lowered a little so that
    // sensors 30 degrees apart pass as the rule intends.
    const double limit = 0.5 - 1e-9;
    // The sine repeats every half turn, so it judges the axes and not the directions: 0 and 90
    // degrees give 1 and pass, 0 and 20 give 0.34 and fail, and 0 and 180 give about 0 and fail
    // too.
    if (std::fabs(std::sin((a - b) * M_PI / 180.0)) < limit) {
        message = sensor_positions_message(static_cast<float>(a), static_cast<float>(b));
        return false;
    }
    return true;
}

// Counts the samples of the reading so far. A finished average adds only the part of the ring that
// was new, its capacity less the overlap: with capacity 1024, overlap 512, 3 averages and 100
// samples in the ring this is 3 * 512 + 100 = 1636. The overlap is held to the capacity because
// the unsigned subtraction would otherwise wrap.
uint32_t DataProcessor::ReadingProgress(const SampleRingBase& ring) const {
    const uint64_t averaged = uint64_t(std::max(GetAveragesTaken(), 0));
    const uint64_t step = ring.Capacity() - std::min(ring.Overlap(), ring.Capacity());
    const uint64_t taken = averaged * step + ring.Position();
    return uint32_t(std::min<uint64_t>(taken, std::numeric_limits<uint32_t>::max()));
}

// Converts the count of a ring that runs at another rate into samples at sampleRate: 100 ring
// samples 0.01 s apart at a sampleRate of 2000 count as 2000.
uint32_t DataProcessor::ReadingProgress(const SampleRingBase& ring, double ringPeriod) const {
    const double samples = double(ReadingProgress(ring)) * ringPeriod * sampleRate;
    return uint32_t(std::clamp(samples, 0.0, double(std::numeric_limits<uint32_t>::max())));
}

uint32_t DataProcessor::AveragesProgress(uint64_t done, uint64_t wanted, uint64_t each,
                                         uint64_t current) {
    // The count stops at the wanted total, so samples after the last average do not push it
    // further: 4 of 4 averages of 1000 with 50 more in the block stay at 4000.
    const uint64_t taken = std::min(done * each + current, wanted * each);
    return uint32_t(std::min<uint64_t>(taken, std::numeric_limits<uint32_t>::max()));
}

std::wstring result_file_name(int32_t sequenceIndex, int32_t itemId) {
    // The sequence index counts from 0 but is written from 1: index 0 and item 12 give
    // 001_00012.txt. A negative index means no sequence and gives 00012.txt.
    if (sequenceIndex >= 0)
        return fmt::sprintf(L"%03d_%05d.txt", sequenceIndex + 1, itemId);
    return fmt::sprintf(L"%05d.txt", itemId);
}

// --- Construction -----------------------------------------------------------------------

DataProcessor::DataProcessor() = default;

DataProcessor::~DataProcessor() {
    CloseResultFile();
}

// Reads through the buffer without a test, so it may be called only while one is assigned.
const r6600::DataCellTypeParam& DataProcessor::Params() const {
    return buffer->GetItemTypeParam();
}

void DataProcessor::Log(const std::wstring& line) const {
    if (onlineCell != nullptr)
        onlineCell->Log(line);
}

std::wstring DataProcessor::ReadingText() const {
    return format_filetime(header.GetStartTime());
}

std::wstring DataProcessor::ItemText(int32_t itemId) const {
    if (initConditions == nullptr)
        return {};
    const auto found = initConditions->itemTexts.find(itemId);
    return found != initConditions->itemTexts.end() ? found->second : initConditions->defaultText;
}

void DataProcessor::AddMessage(Messages& messages, const std::wstring& text) {
    messages.push_back(text);
}

void DataProcessor::AddError(Messages& messages, const std::wstring& text, const char* file,
                             int line) {
    const std::string name = file != nullptr ? file : "";
    messages.push_back(fmt::sprintf(L"%s, file: %s, line: %d", text,
                                    std::wstring(name.begin(), name.end()), line));
}

// --- Virtual slots ----------------------------------------------------------------------

void DataProcessor::OnOneReadingButton() {
    Log(L"one reading button");
    // Leaves only a request. StartGate lets it stand in for a pressed control button and clears it
    // once a reading starts; an attempt turned away by the exclusion token or a start condition
    // keeps it pending.
    oneReadingRequested.store(true);
}

void DataProcessor::JoinTresholdGroup(std::shared_ptr<SignalAnalysis::TresholdGroup>) {}
void DataProcessor::JoinSpeedDetectionGroup(std::shared_ptr<SignalAnalysis::SpeedDetectionGroup>) {}

// Tells whether this item's readings follow those of the other processor: as its condition, as the
// item named by its treshold id, or as its speed source. A condition processor is judged by the
// condition alone. Id 0 means none and must not match an item.
bool DataProcessor::IsDependentOn(const DataProcessor& other) {
    if (buffer == nullptr || other.buffer == nullptr)
        return false;
    // A condition processor gates exactly the readings whose condition it is; the cell's
    // first free word holds the item id of that condition (0: none).
    if (other.buffer->IsConditionBuffer()) {
        const int32_t condition = buffer->GetDataCell().cellWordA;
        if (condition == 0 || condition != other.GetItemId())
            return false;
        Log(fmt::sprintf(L"Is dependent on %d (condition)", condition));
        return true;
    }
    const int32_t treshold = buffer->GetDataCell().thresholdId;
    if (treshold != 0 && treshold == other.GetItemId()) {
        Log(fmt::sprintf(L"Is dependent on %d (treshold)", treshold));
        return true;
    }
    if (speedSource != nullptr && speedSource->GetSourceProcessor() == &other) {
        Log(fmt::sprintf(L"Is dependent on %d (speed source)", other.GetItemId()));
        return true;
    }
    return false;
}

bool DataProcessor::UsesAcChannel(uint8_t channel) const {
    return std::find(acChannels.begin(), acChannels.end(), channel) != acChannels.end();
}

bool DataProcessor::UsesDcChannel(uint8_t channel) const {
    return std::find(dcChannels.begin(), dcChannels.end(), channel) != dcChannels.end();
}

bool DataProcessor::CheckDependencies(const void*) {
    return true;
}

void DataProcessor::RefreshTimes() {
    if (device == nullptr)
        return;
    header.SetStartTime(device->GetDataTime());
    header.Set<int32_t>(r6600::DataRecordHeader::kOffsetBias, device->GetDataCounter());
    header.SetRecordTime(header.GetStartTime());
}

// Tries to open the next reading; a refusal leaves finished set, so it can simply be called again.
// The checks run in a fixed order: own and child readings ended, exclusion token free, start
// condition, control button. The last two hand the refused reading to FinishReading with its
// reason, while a wait for the token leaves no record.
void DataProcessor::StartGate(ProcessorDevice* newDevice) {
    if (buffer == nullptr || !IsFinished())
        return;
    for (DataProcessor* child : children) {
        if (!child->IsFinished())
            return;
    }
    device = newDevice;
    // Another measurement of the same exclusion key is taking a reading, or waits for its
    // turn since it found the token taken.
    if (exclusionToken != nullptr) {
        ExclusionToken& token = *exclusionToken;
        const int32_t id = GetItemId();
        // The first item that finds the token taken writes its id into waiting, and from then on
        // the others are turned away even when the token is free. With item 5 reading and 7 asking
        // before 9, item 7 gets the next turn; without the mark, 5 could start again at once and
        // keep 7 out.
        if (!token.ready || (token.waiting != 0 && token.waiting != id)) {
            if (token.waiting == 0)
                token.waiting = id;
            if (onlineCell != nullptr) {
                if (device != nullptr)
                    RefreshTimes();
                // The measurement in the way: the one reading, or the one waiting first.
                Log(fmt::sprintf(L"%s; Blocked by retrig group %d meas %d", ReadingText(),
                                 token.key, token.ready ? token.waiting : token.holder));
            }
            return;
        }
        // Its turn has come, so the mark is cleared for the next item to queue. The token itself
        // is claimed further down.
        if (token.waiting == id)
            token.waiting = 0;
    }
    if (device != nullptr) {
        RefreshTimes();
        if (gapIndex1 >= 0)
            header.Set<float>(
                r6600::DataRecordHeader::kOffsetDc1,
                static_cast<float>(device->GetDcValue(gapIndex1) * gapScale1 + gapOffset1));
        if (gapIndex2 >= 0)
            header.Set<float>(
                r6600::DataRecordHeader::kOffsetDc2,
                static_cast<float>(device->GetDcValue(gapIndex2) * gapScale2 + gapOffset2));
    }
    // The former status has to be read before it is cleared below: it decides whether this reading
    // is marked as following a blocked one. Init puts the condition bit into a fresh header, so
    // the first reading counts as following a blocked one.
    const uint32_t oldStatus = GetStatus();
    header.Set<uint8_t>(r6600::DataRecordHeader::kOffsetAfterBlocked,
                        (oldStatus & (kStatusCondition | kStatusSpeedCondition)) != 0 ? 1 : 0);
    header.SetStatus(0);
    header.Set<uint8_t>(r6600::DataRecordHeader::kOffsetAveragesByte, 0);
    header.SetAverages(0);
    requiredAverages = 1;
    header.Set<int32_t>(r6600::DataRecordHeader::kOffsetElapsedSeconds, 0);
    UpdateSpeed();
    if (header.GetSpeed() == 0.0)
        header.SetSpeed(nominalSpeed);

    const InstrumentGlobals& globals = instrument_globals();
    uint32_t status = 0;
    if (buffer->CheckStartCondition(globals.GetStartConditionFlag(),
                                    globals.GetStartConditionFlag2(), status)) {
        blocked = true;
        FinishReading(buffer, status);
        Log(fmt::sprintf(L"%s; blocked by condition on reading's begin", ReadingText()));
        return;
    }
    // A reading waits for a control button of its mask unless one reading was asked for.
    if (controlButtonMask != 0 && !oneReadingRequested.load() &&
        (control_button_word() & controlButtonMask) == 0) {
        // Reached when no button of the mask is pressed: with mask 6, the words 2 and 4 let the
        // reading start and the word 1 does not.
        blocked = true;
        FinishReading(buffer, status | kStatusControlButton);
        Log(fmt::sprintf(L"%s; blocked by control button", ReadingText()));
        return;
    }
    oneReadingRequested.store(false);
    blocked = false;
    // Claimed only after every check has passed, so a refused reading does not hold up the others
    // of its key.
    ClaimExclusionToken();
    Log(fmt::sprintf(L"%s; started", ReadingText()));
    std::fill(acIcpFault.begin(), acIcpFault.end(), false);
    std::fill(acOverload.begin(), acOverload.end(), false);
    std::fill(dcOverload.begin(), dcOverload.end(), false);
    // Cleared before the overload check below, because MarkOverloads ends a reading only while it
    // runs. A fault already present in this cycle therefore ends the reading within the call that
    // started it.
    finished = false;
    for (DataProcessor* child : children)
        child->StartGate(device);
    if (device != nullptr) {
        MarkOverloads(device->GetCycleFlags());
        if (finished)
            Log(fmt::sprintf(L"%s; immediately stopped", ReadingText()));
    }
}

void DataProcessor::ClaimExclusionToken() {
    if (exclusionToken == nullptr)
        return;
    exclusionToken->ready = false;
    exclusionToken->holder = GetItemId();
}

int32_t DataProcessor::GetExclusionKey() const {
    return buffer != nullptr ? buffer->GetDataCell().exclusionKey : 0;
}

void DataProcessor::OnCycle(const ProcessorCycleFlags& cycleFlags) {
    MarkOverloads(cycleFlags);
    for (DataProcessor* child : children)
        child->OnCycle(cycleFlags);
}

// Notes the faults of the item's own channels and ends a running reading on one that counts. The
// channel marks stay set until StartGate clears them, so a fault of a single cycle still reaches
// the reading's status; overloaded describes the newest cycle only.
void DataProcessor::MarkOverloads(const ProcessorCycleFlags& flags) {
    if (buffer == nullptr || Params().GetEffectiveType() == 25)
        return;
    const InstrumentGlobals& globals = instrument_globals();
    // The two flags decide whether a fault ends the reading, not whether it is noted: an ignored
    // fault still sets its channel's mark and with it the status bit.
    const bool ignoreIcp = globals.GetStartConditionFlag();
    const bool ignoreOverload = globals.GetStartConditionFlag2();
    bool marked = false;
    for (std::size_t i = 0; i < acChannels.size(); ++i) {
        // ch is the module's input and selects the device's flag; i is the place in the item's
        // list and selects the mark. For an item on inputs 2 and 3, an overload of input 3 is
        // marked at place 1 and reported with the second channel's bit.
        const uint8_t ch = acChannels[i];
        if (ch >= 4)
            continue;
        if (flags.acIcpFault[ch] != 0) {
            acIcpFault[i] = true;
            marked = marked || !ignoreIcp;
        }
        if (flags.acOverload[ch] != 0) {
            acOverload[i] = true;
            marked = marked || !ignoreOverload;
        }
    }
    for (std::size_t i = 0; i < dcChannels.size(); ++i) {
        const uint8_t ch = dcChannels[i];
        if (ch < 4 && flags.dcOverload[ch] != 0) {
            dcOverload[i] = true;
            marked = marked || !ignoreOverload;
        }
    }
    overloaded = marked;
    if (marked && !finished) {
        // The speed is brought up to date first, because FinishReading compares it with the stored
        // record and StoreReading tests it against the speed condition.
        UpdateSpeed();
        FinishReading(buffer, GetStatus());
    }
}

void DataProcessor::ApplyOverloadStatus() {
    uint32_t status = GetStatus();
    // Each fault bit is set or cleared to match its mark, and the other status bits are kept. An
    // overload at place 0 with an ICP fault at place 1 gives 1 | 8 = 9. Places beyond the item's
    // channels have their bits cleared.
    for (std::size_t i = 0; i < 3; ++i) {
        const bool icp = i < acIcpFault.size() && acIcpFault[i];
        status = icp ? (status | kIcpBits[i]) : (status & ~kIcpBits[i]);
        // An AC and a DC overload of the same channel index share one bit; either sets it, so
        // a quiet DC input never hides an overloaded AC input.
        const bool over =
            (i < acOverload.size() && acOverload[i]) || (i < dcOverload.size() && dcOverload[i]);
        status = over ? (status | kOverloadBits[i]) : (status & ~kOverloadBits[i]);
    }
    header.SetStatus(static_cast<int32_t>(status));
}

// Ends a running reading, or records the reason when none runs. In the second case the header
// still describes the last reading, so its times are refreshed and its speed, gap values, averages
// and seconds set to 0, and the old status is dropped. A running reading keeps its status bits and
// gains the reason.
void DataProcessor::Stop(uint32_t reason) {
    const bool wasRunning = !finished;
    if (finished) {
        RefreshTimes();
        header.SetSpeed(0.0);
        header.Set<float>(r6600::DataRecordHeader::kOffsetDc1, 0.0f);
        header.Set<float>(r6600::DataRecordHeader::kOffsetDc2, 0.0f);
        header.Set<uint8_t>(r6600::DataRecordHeader::kOffsetAfterBlocked, 0);
        header.Set<uint8_t>(r6600::DataRecordHeader::kOffsetAveragesByte, 0);
        header.SetAverages(0);
        header.Set<int32_t>(r6600::DataRecordHeader::kOffsetElapsedSeconds, 0);
    }
    const uint32_t status = reason | (wasRunning ? GetStatus() : 0u);
    FinishReading(buffer, status);
}

void DataProcessor::TriggerTimeout() {
    if (!trigger.IsReady())
        Stop(kStatusNoTrigger);
}

// A graceful stop leaves a reading alone that has neither an average nor a whole second yet. The
// request is not remembered, so the caller has to repeat it. A forced stop also records its reason
// for an item that is not running.
void DataProcessor::RequestStop(bool graceful) {
    if (!graceful) {
        Stop(kStatusUserStop);
        return;
    }
    if (finished)
        return;
    if (header.GetAverages() == 0 &&
        header.Get<int32_t>(r6600::DataRecordHeader::kOffsetElapsedSeconds) == 0)
        return;
    Stop(kStatusGracefulStop);
}

// Ends a reading measured by time. CanEnd holds it open until the required averages are in, even
// beyond the duration, and a duration of 0 leaves the end to other methods. Only finished and the
// seconds are set here; EndOfCycle does the storing.
void DataProcessor::CheckDuration() {
    if (finished || duration <= 0 || !CanEnd())
        return;
    if (device == nullptr) {
        finished = true;
        return;
    }
    const int64_t elapsed =
        static_cast<int64_t>(device->GetDataTime()) - static_cast<int64_t>(header.GetStartTime());
    if (elapsed >= duration) {
        // The set duration is stored, not the time at which the end was noticed: a 10 s reading
        // held open for its averages until 12.4 s is stored with 10.
        header.Set<int32_t>(r6600::DataRecordHeader::kOffsetElapsedSeconds,
                            whole_seconds(duration));
        finished = true;
    } else {
        header.Set<int32_t>(r6600::DataRecordHeader::kOffsetElapsedSeconds, whole_seconds(elapsed));
        finished = false;
    }
}

void DataProcessor::EndOfCycle() {
    // Children come first, so a child that ends in this cycle has stored its reading before its
    // parent stores one.
    for (DataProcessor* child : children)
        child->EndOfCycle();
    processedThisCycle = false;
    if (showProgress && buffer != nullptr) {
        const DataProcessor* source = GetProgressSource();
        const double s = sampleRate > 0.0 ? source->GetProgressCount() / sampleRate : 0.0;
        progressSeconds = s;
        buffer->LockForUpdate();
        const int32_t value = progress_value(s, reachedOneSecond, buffer->IsFinal(), totalSeconds);
        buffer->SetProgressValue(value);
        buffer->Unlock();
    }
    if (finished)
        return;
    CheckDuration();
    if (!finished)
        return;
    trigger.Rearm();
    // The fault marks must be in the status before StoreReading, which takes the header's status
    // as the base for its conditions.
    ApplyOverloadStatus();
    processedThisCycle = true;
    buffer->Lock();
    StoreReading(true, true);
    buffer->Unlock();
    if (onlineCell != nullptr)
        onlineCell->OnReadingFinished();
    Rearm();
}

// Ends the item without storing anything, for the cases in which the buffer already settles the
// matter (FinishIfBufferFull).
void DataProcessor::Finish() {
    finished = true;
    Rearm();
}

bool DataProcessor::IsDone() const {
    return finished && buffer != nullptr && buffer->IsFinal();
}

// Without a duration the answer stays false until the item is done. With one, the averages decide;
// a negative count is raised to 0, since the unsigned comparison would read it as a huge number.
bool DataProcessor::CanEnd() const {
    if (IsDone())
        return true;
    if (duration > 0)
        return static_cast<uint32_t>(std::max(header.GetAverages(), 0)) >= requiredAverages;
    return false;
}

bool DataProcessor::FinishIfBufferFull(const void*) {
    if (buffer != nullptr) {
        // The item ends when the buffer has no valid reading, when its record holds as many
        // averages as the settings ask for, or when it is final. A type without an averages
        // setting gives a null pointer and depends on the other two cases.
        const uint32_t* averages = Params().GetAveragesPtr();
        const bool noReading = !buffer->IsDataValid();
        const bool full = averages != nullptr &&
                          static_cast<int64_t>(*averages) == buffer->GetHeader().GetAverages();
        if (noReading || full || buffer->IsFinal())
            Finish();
    }
    return finished;
}

// --- Finishing and storing --------------------------------------------------------------

void DataProcessor::FinishReading(r6600::DataBuffer* target, uint32_t status) {
    // The reading is ended before the target is looked at, so a missing target means only that
    // nothing is stored and Rearm is not reached.
    trigger.Rearm();
    header.SetStatus(static_cast<int32_t>(status));
    ApplyOverloadStatus();
    processedThisCycle = true;
    finished = true;
    if (target == nullptr)
        return;
    const bool noAverage = header.GetAverages() == 0;
    // A reading without averages, such as one refused time after time by the same condition, is
    // not stored again if its status and speed equal those of the last record, which is only
    // marked final. This keeps a blocked item from adding equal records. The online cell is not
    // told in that case.
    if (noAverage) {
        target->Lock();
        const bool repeats = target->IsDataValid() &&
                             target->GetHeader().GetStatus() == header.GetStatus() &&
                             target->GetHeader().GetSpeed() == header.GetSpeed() &&
                             RepeatsWithinTolerance(target->GetHeader());
        if (repeats) {
            target->MarkRecordFinal();
            target->Unlock();
            Rearm();
            return;
        }
        target->Unlock();
    }
    target->Lock();
    // Neither an average nor a whole second was measured, so the data is reset before the new
    // status is stored, and earlier values do not stand under it.
    if (noAverage && header.Get<int32_t>(r6600::DataRecordHeader::kOffsetElapsedSeconds) == 0)
        target->ResetData();
    StoreReading(finished, false);
    target->Unlock();
    if (onlineCell != nullptr)
        onlineCell->OnReadingFinished();
    Rearm();
}

bool DataProcessor::RepeatsWithinTolerance(const r6600::DataRecordHeader& current) const {
    // The online unit measures for months: an unchanged reading is stored again once a
    // second has passed, so the queue sees the value is still alive. A clock set back
    // (negative difference) only updates the record.
    if (!is_engine_build())
        return true;
    return r6600::filetime_diff(header.GetRecordTime(), current.GetRecordTime()) <
           kRepeatToleranceUnits;
}

void DataProcessor::FinishReadingWith(r6600::DataBuffer* target, uint32_t extraStatus) {
    const uint32_t status = GetStatus() | extraStatus;
    UpdateSpeed();
    FinishReading(target, status);
}

int32_t DataProcessor::DcQuietSamples(const DcValueRecord* record, int32_t from,
                                      int32_t to) const {
    // Answers how far the samples can be passed over: `to` for all of them, `from` for none. All
    // are passed while the item is overloaded, finished or has processed a reading in this cycle,
    // and while a closed trigger meets a record without its data flag.
    if (overloaded || finished || processedThisCycle || record == nullptr)
        return to;
    if (!record->data_flag && !trigger.IsReady())
        return to;
    return from;
}

bool DataProcessor::StoreReading(bool finishedReading, bool newRecord) {
    // A working copy that the checks below extend; the header gets it back after the last one, so
    // each check sees the bits of those before it. With finishedReading false the checks are left
    // out.
    uint32_t status = GetStatus();
    if (finishedReading) {
        const InstrumentGlobals& globals = instrument_globals();
        const bool ignoreIcp = globals.GetStartConditionFlag();
        const bool ignoreOverload = globals.GetStartConditionFlag2();
        if (!buffer->GetBands().empty() && (header.GetAverages() > 0 || newRecord) &&
            (onlineCell != nullptr || treshold > 0.0)) {
            StoreValues();
            if (treshold > 0.0) {
                const auto& values = buffer->GetBands();
                const bool reached = std::any_of(values.begin(), values.end(), [this](auto v) {
                    // Compares magnitudes: 3 + 4i has 5 and reaches a treshold of 5. One value at
                    // the level is enough; only when none gets there is the reading marked as
                    // below it.
                    return std::hypot(v.real(), v.imag()) >= treshold;
                });
                if (!reached) {
                    status |= kStatusBelowTreshold;
                    Log(fmt::sprintf(L"%s; blocked by treshold on reading's end", ReadingText()));
                }
            }
        }
        if (buffer->CheckStartCondition(ignoreIcp, ignoreOverload, status))
            Log(fmt::sprintf(L"%s; blocked by conditionon on reading's end", ReadingText()));
        if (buffer->IsSpeedBlocked(header.GetSpeed())) {
            status |= kStatusSpeedCondition;
            Log(fmt::sprintf(L"%s; blocked by speed conditionon on reading's end", ReadingText()));
        }
        if (buffer->CheckThresholdIdBlock(ignoreIcp, ignoreOverload, status))
            Log(fmt::sprintf(L"%s; blocked by treshold id on reading's end", ReadingText()));
        header.SetStatus(static_cast<int32_t>(status));
    }
    // The mark belongs to the reading after a blocked one, so a reading that is itself blocked
    // loses it. StartGate sets it for the next reading from this status.
    if ((status & (kStatusCondition | kStatusSpeedCondition)) != 0)
        header.Set<uint8_t>(r6600::DataRecordHeader::kOffsetAfterBlocked, 0);
    bool result = buffer->AppendRecord(header, finishedReading, newRecord);
    // The callbacks run after the record was handed to the buffer, in the order they were added,
    // and the last one's answer becomes the result.
    for (ReadingCallback& callback : readingCallbacks)
        result = callback(*this);
    return result;
}

// --- Speed, overall, window -------------------------------------------------------------

void DataProcessor::UpdateSpeed() {
    double speed = 0.0;
    // The item's own speed source goes before the module's speed. Both are asked at the device's
    // present block position, so the speed belongs to the samples being processed. Without a tacho
    // record the speed is 0.
    if (speedAvailable) {
        const int32_t position = device != nullptr ? device->GetBlockPosition() : 0;
        if (speedSource != nullptr)
            speed = speedSource->GetSpeed(position);
        else if (device != nullptr)
            speed = device->GetModuleSpeed(position);
    }
    // The cell's speed coefficient turns the shaft speed into the item's own (a gear stage).
    header.SetSpeed(speed * buffer->GetDataCell().speedCoefficient);
}

std::pair<double, double> DataProcessor::ComputeOverall(const double* values, int32_t count,
                                                        double given) const {
    // Kind 1 is a peak: the largest value with its sign, not the largest magnitude, and 0 for no
    // values. Other kinds take the given overall when it is positive and otherwise work it out
    // from the values.
    if (overallKind == 1) {
        double peak = 0.0;
        for (int32_t i = 0; i < count; ++i)
            peak = i == 0 ? values[0] : std::max(peak, values[i]);
        return {peak, 0.0};
    }
    if (given > 0.0)
        return {given, 0.0};
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i)
        sum += values[i] * values[i];
    // A time window spreads a line over its neighbours, which makes the sum of squares too large
    // by the noise bandwidth. The values 3 and 4 sum to 25; with a bandwidth of 1.5 the result is
    // sqrt(25 / 1.5) = 4.08, with 1 it is 5. A bandwidth that is not positive counts as 1.
    const double nbw = buffer != nullptr ? Params().GetWindowNoiseBandwidth() : 1.0;
    return {std::sqrt(sum / (nbw > 0.0 ? nbw : 1.0)), 0.0};
}

void DataProcessor::UpdateWindow(WindowWeights& weights, const r6600::TimeWindow& setting,
                                 int32_t count, double sampleStep) {
    UpdateWindow(weights, setting, appliedWindow, windowApplied, count, sampleStep);
}

void DataProcessor::UpdateWindow(WindowWeights& weights, const r6600::TimeWindow& setting,
                                 r6600::TimeWindow& applied, bool& isApplied, int32_t count,
                                 double sampleStep) {
    // The weights are refilled only when the setting or the count differs from what the last call
    // applied.
    if (isApplied && applied.Equals(setting) && weights.Count() == count)
        return;
    applied = setting;
    isApplied = true;
    switch (setting.type) {
        case r6600::WindowRectangular:
            weights.Clear();
            break;
        case r6600::WindowTransient: {
            // The shift depends on where the trigger lies in the block, so the pre-trigger offset
            // enters the start index. The length is a plain duration and is converted with offset
            // 0.
            const int32_t start =
                r6600::ms_to_sample_index(setting.shift, sampleStep, pretriggerOffset);
            const int32_t length = r6600::ms_to_sample_index(setting.length, sampleStep, 0);
            weights.FillTransient(count, start, length);
            break;
        }
        case r6600::WindowExponential: {
            const int32_t start =
                r6600::ms_to_sample_index(setting.shift, sampleStep, pretriggerOffset);
            const int32_t length = r6600::ms_to_sample_index(setting.length, sampleStep, 0);
            weights.FillExponential(count, start, r6600::exp_window_decay(length));
            break;
        }
        case r6600::WindowFlatTop:
            weights.FillFlatTop(count);
            break;
        default:
            weights.FillHanning(count);
            break;
    }
}

void DataProcessor::UpdateWindowLocked(WindowWeights& weights, const r6600::TimeWindow& setting,
                                       int32_t count, double sampleStep) {
    // The setting is copied under the update lock and the weights are computed after its release,
    // so filling a long window does not hold up other users of the buffer.
    buffer->LockForUpdate();
    const r6600::TimeWindow copy = setting;
    buffer->Unlock();
    UpdateWindow(weights, copy, count, sampleStep);
}

void DataProcessor::UpdateWindowLocked(WindowWeights& weights, const r6600::TimeWindow& setting,
                                       r6600::TimeWindow& applied, bool& isApplied, int32_t count,
                                       double sampleStep) {
    buffer->LockForUpdate();
    const r6600::TimeWindow copy = setting;
    buffer->Unlock();
    UpdateWindow(weights, copy, applied, isApplied, count, sampleStep);
}

// --- Result file ------------------------------------------------------------------------

bool DataProcessor::OpenResultFile(const std::wstring& directory) {
    // An earlier file is closed first so that its descriptor is not lost. On failure resultFile
    // stays negative, which WriteResultText takes as nothing to write.
    CloseResultFile();
    if (buffer == nullptr)
        return false;
    const std::wstring name = result_file_name(buffer->GetSequenceIndex(), GetItemId());
    resultPath = directory + L"/" + name;
    std::string path;
    if (!platform::path_to_native(resultPath, path)) {
        // No system call has failed here, so errno would say nothing about the path; EINVAL is
        // logged in its place.
        utils::log_line(fmt::sprintf(L"File open error %s %d", resultPath, EINVAL));
        return false;
    }
    resultFile = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (resultFile < 0) {
        utils::log_line(fmt::sprintf(L"File open error %s %d", resultPath, errno));
        return false;
    }
    return true;
}

void DataProcessor::CloseResultFile() {
    if (resultFile >= 0)
        ::close(resultFile);
    resultFile = -1;
}

void DataProcessor::WriteResultText() {
    if (resultFile < 0 || buffer == nullptr)
        return;
    const std::string text = result_text(*buffer);
    off_t at = 0;
    // pwrite may write only a part, so the loop goes on from the offset reached. A call
    // interrupted by a signal is repeated; another error or a count of 0 ends the loop. The
    // explicit offset makes each call of this method begin at the start of the file.
    while (at < static_cast<off_t>(text.size())) {
        const ssize_t n = ::pwrite(resultFile, text.data() + at, text.size() - at, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        at += n;
    }
    if (::fsync(resultFile) != 0)
        utils::log_line(fmt::sprintf(L"File flush error %s %d", resultPath, errno));
}

// --- Listeners --------------------------------------------------------------------------

void DataProcessor::AddSpecListener(SignalAnalysis::DataProcessorSpecListener* listener) {
    // Only the plain pointer is kept, so a listener must live as long as NotifySpecListeners may
    // be called.
    specListeners.push_back(listener);
}

void DataProcessor::NotifySpecListeners() {
    for (SignalAnalysis::DataProcessorSpecListener* listener : specListeners)
        listener->OnNewSpectrum();
}

void DataProcessor::AddReadingCallback(ReadingCallback callback) {
    readingCallbacks.push_back(std::move(callback));
}

// --- Set-up -----------------------------------------------------------------------------

void DataProcessor::SetSpeedSource(std::shared_ptr<SignalAnalysis::SpeedSource> source,
                                   const void*) {
    speedSource = std::move(source);
}

uint32_t DataProcessor::SamplesPerSlowRevolution(double n) const {
    const r6600::RecordingFormat* format = hub != nullptr ? hub->SourceFormat() : nullptr;
    const double minimum = format != nullptr ? format->tacho.minimumSpeed : 0.0;
    // No positive minimum speed: no revolution limits the wait.
    if (!(minimum > 0.0))
        return std::numeric_limits<uint32_t>::max();
    // n 1000 and a minimum speed of 0.5 give 2000 samples. The negated comparison below also
    // catches NaN; like a quotient too large for 32 bits it gives the largest count, because
    // casting such a value would be undefined.
    const double samples = n / minimum;
    if (!(samples < static_cast<double>(std::numeric_limits<uint32_t>::max())))
        return std::numeric_limits<uint32_t>::max();
    return samples > 0.0 ? static_cast<uint32_t>(samples) : 0u;
}

bool DataProcessor::AfterStoredBlock() {
    // An ended reading is reported and rearmed here, and true tells the caller so. Otherwise the
    // reading goes on, and with mode_above_2 set its trigger is rearmed for the next block.
    if (finished) {
        if (onlineCell != nullptr)
            onlineCell->OnReadingFinished();
        Rearm();
        return true;
    }
    if (hub != nullptr && hub->mode_above_2)
        trigger.Rearm();
    return false;
}

double DataProcessor::RangeForRate(int32_t rate) {
    if (rate == r6600::kHighSampleRate)
        return 6400.0;
    float range = 0.0f;
    // A rate that is not in the standard table gives 0, so 0 means no known range; a listed rate
    // gives an eighth of its table range.
    if (!r6600::standard_sample_rate(&rate, &range, nullptr))
        return 0.0;
    return static_cast<double>(range) / 8.0;
}

double DataProcessor::BandLimit() const {
    const r6600::RecordingFormat* format = hub != nullptr ? hub->SourceFormat() : nullptr;
    const double minimum = format != nullptr ? format->tacho.minimumSpeed : 0.0;
    return minimum > 0.0 && std::isfinite(minimum) ? minimum : 0.0;
}

bool DataProcessor::SensorScale(const r6600::AcSensorSettings* sensor, const r6600::Unit* unit,
                                bool allowIntegration, bool allowDerivation, double& factor,
                                double& offset, int32_t& order) {
    if (sensor == nullptr || unit == nullptr)
        return false;
    factor = 1.0;
    offset = 0.0;
    order = 0;
    // The sensor's own unit is tried first. If it is unrelated to the item's, the item may still
    // show the raw signal: the factor then leads from millivolts to the item's unit and is
    // multiplied by the sensitivity. A sensor with 100 mV per unit shown in volts gets 0.001 * 100
    // = 0.1.
    if (!r6600::unit_conversion_ex(&sensor->unit, unit, factor, offset, order)) {
        // A zero sensitivity has no scale at all.
        if (!(sensor->sensitivity != 0.0f) || !std::isfinite(sensor->sensitivity))
            return false;
        if (!r6600::unit_conversion_ex(&r6600::kUnitMillivolt, unit, factor, offset, order))
            return false;
        factor *= sensor->sensitivity;
    }
    // A positive order needs integration, as from acceleration to velocity, and a negative one
    // derivation.
    if (order > 0 && !allowIntegration)
        return false;
    if (order < 0 && !allowDerivation)
        return false;
    return true;
}

bool DataProcessor::CheckChannels(Messages& errors) {
    const r6600::DataCellTypeParam& params = Params();
    Instrument& inst = instrument();
    InstrumentModule* module = inst.GetModuleOfDefinition(params);
    // The lists are rebuilt from nothing, so a repeated Init does not add to them. Each gets one
    // local input per channel of the settings, in the same order, which lets ReadSensors use one
    // index for both.
    acChannels.clear();
    dcChannels.clear();
    tachoChannels.clear();
    const uint32_t groupSize = std::max<uint32_t>(inst.groupSize, 1);
    for (uint8_t a : params.GetAcChannels()) {
        // The channel number holds the module and its input. With 4 inputs per module and groups
        // of 2, channel 13 is on module 3, which is position 1 of group 1, and is its local input
        // 1.
        const uint32_t m = a / inst.acPerModule;
        if (module == nullptr || static_cast<int32_t>(m / groupSize) != module->groupIndex ||
            static_cast<int32_t>(m % groupSize) != module->positionInGroup) {
            AddMessage(errors, texts::Messages().IncorrectChannels);
            return false;
        }
        const uint32_t local = a % inst.acPerModule;
        if (!module->IsInputEnabled(local)) {
            AddMessage(errors, fmt::sprintf(texts::Messages().RecordNotContainsAcChannel,
                                            std::to_wstring(a + 1)));
            return false;
        }
        acChannels.push_back(static_cast<uint8_t>(local));
    }
    for (uint8_t d : params.GetDcChannels()) {
        const uint32_t m = d / inst.dcPerModule;
        if (module == nullptr || static_cast<int32_t>(m / groupSize) != module->groupIndex ||
            static_cast<int32_t>(m % groupSize) != module->positionInGroup) {
            AddMessage(errors, texts::Messages().IncorrectChannels);
            return false;
        }
        const uint32_t local = d % inst.dcPerModule;
        if (!has_dc_input(*module, local)) {
            AddMessage(errors, fmt::sprintf(texts::Messages().RecordNotContainsDcChannel,
                                            std::to_wstring(d + 1)));
            return false;
        }
        dcChannels.push_back(static_cast<uint8_t>(local));
    }
    // A speed input is numbered by its module (one per module): local input 0.
    if (r6600::is_speed_type(params.type)) {
        const auto* speed = params.GetSettings<r6600::SpeedSettings>();
        const uint32_t t = speed != nullptr ? speed->channel : 0;
        if (module == nullptr || static_cast<int32_t>(t / groupSize) != module->groupIndex ||
            static_cast<int32_t>(t % groupSize) != module->positionInGroup ||
            !has_tacho_input(*module)) {
            AddMessage(errors, texts::Messages().IncorrectChannels);
            return false;
        }
        tachoChannels.push_back(0);
    }
    // Neutral scales, so an item without a unit, for which ReadSensors returns early, keeps its
    // values as they come. The fault marks get the lengths of the channel lists, because
    // MarkOverloads indexes them by place.
    acScale.assign(acChannels.size(), 1.0);
    acOffset.assign(acChannels.size(), 0.0);
    acOrder.assign(acChannels.size(), 0);
    dcScale.assign(dcChannels.size(), 1.0);
    dcOffset.assign(dcChannels.size(), 0.0);
    tachoScale.assign(tachoChannels.size(), 1.0);
    tachoOffset.assign(tachoChannels.size(), 0.0);
    acIcpFault.assign(acChannels.size(), false);
    acOverload.assign(acChannels.size(), false);
    dcOverload.assign(dcChannels.size(), false);
    return true;
}

bool DataProcessor::ReadSensors(Messages& errors) {
    const r6600::DataCellTypeParam& params = Params();
    // Speeds and revolutions count the module's tacho pulses: a pulse count that is no whole
    // number gives no measurement on that module.
    InstrumentModule* owner = instrument().GetModuleOfDefinition(params);
    if (owner != nullptr && owner->HasInvalidTachoPulses()) {
        AddMessage(errors,
                   fmt::sprintf(texts::Messages().PulsesPerRotationInvalidValue, type_text(params)));
        return false;
    }
    const r6600::Unit* unit = params.GetUnitPtr();
    if (unit == nullptr)
        return true;
    if (r6600::is_speed_type(params.type)) {
        // The speed channel's conversion from Hz into the item's unit (60 for rpm); a unit
        // without one keeps the speed in Hz.
        double factor = 1.0, shift = 0.0;
        int32_t order = 0;
        if (!r6600::unit_conversion_ex(&r6600::kUnitHz, unit, factor, shift, order) || order != 0) {
            // A conversion with an order other than 0 may already have written its factors, so
            // both are set back.
            factor = 1.0;
            shift = 0.0;
        }
        tachoScale.assign(tachoChannels.size(), factor);
        tachoOffset.assign(tachoChannels.size(), shift);
    }
    Instrument& inst = instrument();
    const std::vector<uint8_t> global = params.GetAcChannels();
    const bool allowIntegration = params.AllowsIntegratedUnits();
    std::vector<const r6600::Unit*> integrated;
    for (std::size_t i = 0; i < acChannels.size(); ++i) {
        const r6600::AcSensorSettings* sensor = inst.GetInputRecord(global[i]);
        if (sensor == nullptr) {
            AddMessage(errors, L"Missing sensor");
            return false;
        }
        if (!SensorScale(sensor, unit, allowIntegration, allowIntegration, acScale[i], acOffset[i],
                         acOrder[i])) {
            AddMessage(errors, unrelated_units_message(params.type, *unit, sensor->unit,
                                                       static_cast<int32_t>(global[i])));
            return false;
        }
        if (acOrder[i] > 0)
            integrated.push_back(&sensor->unit);
    }
    // An integrated item needs a lower frequency the integration allows: below it the
    // integrator would amplify the drift of the signal without bound.
    if (const float* fmin = params.GetLowerFrequencyPtr(); fmin != nullptr && !integrated.empty()) {
        // The limit is tried on a copy. If clamping changes it, the set frequency is too low for
        // integrating these sensors, and the item is refused instead of being measured with a
        // frequency nobody set.
        float allowed = *fmin;
        r6600::meas_param_limits().ClampFminForIntegration(params.GetEffectiveType(), &allowed,
                                                            unit, integrated);
        if (allowed != *fmin) {
            AddMessage(errors, fmt::sprintf(texts::Messages().UnrelatedUnitsIntegration,
                                            fmt::sprintf(L"%g", *fmin)));
            return false;
        }
    }
    const std::vector<uint8_t> globalDc = params.GetDcChannels();
    for (std::size_t i = 0; i < dcChannels.size() && i < globalDc.size(); ++i) {
        const r6600::DcSensorSettings* sensor = inst.GetDcRecord(globalDc[i]);
        if (sensor == nullptr) {
            AddMessage(errors, L"Missing sensor");
            return false;
        }
        if (!DcScale(unit, *sensor, dcScale[i], dcOffset[i])) {
            AddMessage(errors, unrelated_units_message(params.type, *unit, sensor->unit,
                                                       static_cast<int32_t>(globalDc[i])));
            return false;
        }
    }
    return true;
}

// Finds the DC input that carries the gap of an AC sensor. True with index unchanged means that
// the sensor names none. False means that it names one that does not fit, because its record is
// missing or its unit, angle or scale disagrees.
bool DataProcessor::FindGapChannel(uint8_t acChannel, int32_t& index, double& scale,
                                   double& offset) {
    Instrument& inst = instrument();
    const r6600::AcSensorSettings* sensor = inst.GetInputRecord(acChannel);
    if (sensor == nullptr || !sensor->unit.IsLengthOrVoltage())
        return true;
    // A DC index beyond the module's inputs names none.
    const uint32_t dcPerModule = inst.dcPerModule;
    if (sensor->gapChannel >= 4 || sensor->gapChannel >= dcPerModule || inst.acPerModule == 0)
        return true;
    // DC inputs are numbered through all modules like AC ones, but with their own count per
    // module: AC channel 9 with 4 AC and 2 DC inputs per module lies on module 2, so its gap input
    // 1 is 2 * 2 + 1 = 5.
    const uint32_t global = acChannel / inst.acPerModule * dcPerModule + sensor->gapChannel;
    const r6600::DcSensorSettings* dc = inst.GetDcRecord(static_cast<int32_t>(global));
    if (dc == nullptr || !r6600::units_compatible(&dc->unit, &sensor->unit, false, false) ||
        dc->positionAngle != sensor->positionAngle)
        return false;
    if (!DcScale(Params().GetUnitPtr(), *dc, scale, offset))
        return false;
    index = sensor->gapChannel;
    return true;
}

void DataProcessor::FindGapChannels(Messages& warnings) {
    gapIndex1 = gapIndex2 = -1;
    const r6600::DataCellTypeParam& params = Params();
    const r6600::DataType type = params.GetEffectiveType();
    if (type != r6600::DataTypeTime && type != r6600::DataTypeOrbit &&
        type != r6600::DataTypeFilteredOrbit)
        return;
    const r6600::Unit* unit = params.GetUnitPtr();
    if (unit == nullptr || !unit->IsLengthOrVoltage())
        return;
    const std::vector<uint8_t> ac = params.GetAcChannels();
    bool ok = ac.empty() || FindGapChannel(ac[0], gapIndex1, gapScale1, gapOffset1);
    if (ok && ac.size() >= 2)
        ok = FindGapChannel(ac[1], gapIndex2, gapScale2, gapOffset2);
    // One unfit gap channel drops both, so a pair with a wrong definition shows no gap at all. It
    // is only a warning, and the item measures on without the values.
    if (!ok) {
        gapIndex1 = gapIndex2 = -1;
        AddMessage(warnings, texts::Messages().GapChannelWarning);
    }
}

bool DataProcessor::DcScale(const r6600::Unit* unit, const r6600::DcSensorSettings& sensor,
                            double& scale, double& offset) {
    // The sensitivity is a divisor below, so 0, NaN and infinity are refused.
    if (unit == nullptr || !(sensor.sensitivity != 0.0f) || !std::isfinite(sensor.sensitivity))
        return false;
    const Instrument& inst = instrument();
    double factor = 1.0, shift = 0.0;
    int32_t order = 0;
    bool ok = r6600::unit_conversion_ex(&sensor.unit, unit, factor, shift, order) && order == 0;
    if (!ok) {
        // The board's own quantity: millivolts, or milliamperes over the input resistor.
        const r6600::Unit& raw =
            inst.dcInputInMilliamps ? r6600::kUnitMilliampere : r6600::kUnitMillivolt;
        factor = 1.0;
        shift = 0.0;
        order = 0;
        ok = r6600::unit_conversion_ex(&raw, unit, factor, shift, order) && order == 0;
    }
    if (!ok)
        return false;
    // The result is (reading - sensor offset) / sensitivity, written as a scale and an offset.
    // With factor 1, sensitivity 200 and sensor offset 1000 the scale is 0.005 and the offset -5,
    // so a reading of 1200 gives 1.
    scale = factor / sensor.sensitivity;
    offset = shift - sensor.offset * scale;
    // Over the resistor the board reads millivolts: 1000 mV at 250 ohm are 4 mA. The division
    // comes after the offset was computed, because the sensor's offset is already in milliamperes
    // and must not be divided too.
    if (inst.dcInputInMilliamps && inst.dcInputResistorOhm > 0.0)
        scale /= inst.dcInputResistorOhm;
    return true;
}

bool DataProcessor::CheckOrbitPositions(Messages& errors) {
    const r6600::DataCellTypeParam& params = Params();
    // Orbit-like types, and spectra or order spectra of two sensors (two-sided), check the
    // positions of their two sensors.
    if (!params.IsComplexPairType())
        return true;
    Instrument& inst = instrument();
    double a = 0.0;
    double b = 0.0;
    const std::vector<uint8_t> ac = params.GetAcChannels();
    const std::vector<uint8_t> dc = params.GetDcChannels();
    // AC sensors go before DC ones, and only an exact pair is tested; with any other count there
    // is no angle to judge and the item passes.
    if (ac.size() == 2) {
        const r6600::AcSensorSettings* s1 = inst.GetInputRecord(ac[0]);
        const r6600::AcSensorSettings* s2 = inst.GetInputRecord(ac[1]);
        if (s1 == nullptr || s2 == nullptr) {
            AddMessage(errors, L"Missing sensors");
            return false;
        }
        a = s1->positionAngle;
        b = s2->positionAngle;
    } else if (dc.size() == 2) {
        const r6600::DcSensorSettings* s1 = inst.GetDcRecord(dc[0]);
        const r6600::DcSensorSettings* s2 = inst.GetDcRecord(dc[1]);
        if (s1 == nullptr || s2 == nullptr) {
            AddMessage(errors, L"Missing sensors");
            return false;
        }
        a = s1->positionAngle;
        b = s2->positionAngle;
    } else {
        return true;
    }
    std::wstring message;
    if (!check_orbit_positions(a, b, message)) {
        AddMessage(errors, message);
        return false;
    }
    return true;
}

// Takes the item from its definition to a usable processor. resultCode starts at 10 and becomes 2
// for invalid settings or dependencies, 3 for channels, 4 for sensors, 5 for sensor positions, 6
// for the external trigger and 0 for success. AttachBuffer can set a code of its own, which
// fail(0) leaves in place.
bool DataProcessor::Init(r6600::DataBuffer* given, const void* owner, int32_t& resultCode,
                         Messages& errors, Messages& warnings,
                         std::shared_ptr<const ProcessorInitConditions> conditions) {
    initConditions = std::move(conditions);
    FreeRunData();
    buffer = nullptr;
    resultCode = 10;
    if (given == nullptr) {
        OnInitFailed();
        return false;
    }
    given->Lock();
    given->ResetData();
    given->Unlock();
    OnBufferAssigned(given);
    // The checks read the item's definition through the buffer.
    buffer = given;
    const r6600::DataCellTypeParam& params = Params();
    InstrumentModule* module = instrument().GetModuleOfDefinition(params);
    const auto fail = [&](int32_t code) {
        if (code != 0)
            resultCode = code;
        buffer = nullptr;
        OnInitFailed();
        return false;
    };
    if (module == nullptr) {
        AddMessage(errors, texts::Messages().IncorrectChannels);
        return fail(3);
    }
    speedAvailable = module->GetTachoRecord() != nullptr;
    treshold = treshold_level(given->GetDataCell());
    // The speed given by hand stands in for a missing measured speed only where the result
    // is read against the running speed: the fault-source split and the motor's slip.
    const r6600::DataType ownType = params.GetEffectiveType();
    nominalSpeed = ownType == r6600::DataTypeTevra || ownType == r6600::DataTypeMcsa
                       ? module->GetNominalSpeed()
                       : 0.0;
    const int32_t triggerMode = module->runBoard.triggerMode;

    // The settings are held against the instrument's channels; every type the engine runs
    // is a type of the list of all types (context 7), not only those a screen offers.
    std::vector<std::wstring> invalid;
    const auto channelSetup = instrument().GetChannelSetup(false);
    channelSetup->Context = kContextAllTypes;
    const bool ok1 = params.Validate(channelSetup, &invalid);
    for (const std::wstring& text : invalid)
        AddMessage(errors, text);
    // The checks all get their turn before the first failure is answered, so the error list is as
    // complete as possible. The two that follow are skipped when the channels are wrong.
    const bool ok2 = CheckChannels(errors);
    const bool ok3 = ok2 && ReadSensors(errors);
    const bool ok4 = ok2 && CheckOrbitPositions(errors);
    // With the external trigger the tacho input carries the trigger marks, not the speed.
    bool ok5 = true;
    if (ok2 && !tachoChannels.empty() && module->runBoard.trigger == kTriggerExternal) {
        AddMessage(errors, fmt::sprintf(texts::Messages().ExternalTrigError,
                                        type_text(params)));
        ok5 = false;
    }
    if (!ok1)
        return fail(2);
    if (!ok2)
        return fail(3);
    if (!ok3)
        return fail(4);
    if (!ok4)
        return fail(5);
    if (!ok5)
        return fail(6);

    dataLength = static_cast<uint32_t>(std::max(params.GetDataLength(), 0));
    header = r6600::DataRecordHeader();
    header.SetItemId(given->GetItemId());
    header.Set<int32_t>(r6600::DataRecordHeader::kOffsetProcessingMode, triggerMode);
    header.SetSpeedUnit(13);
    header.SetDataLength(static_cast<int32_t>(dataLength));
    header.SetStatus(static_cast<int32_t>(kStatusCondition));
    header.SetAgainstRotation(InstrumentGlobals::GetPhaseSignFlag());
    header.Set<float>(r6600::DataRecordHeader::kOffsetDiameter, diameter_metres(*module));
    showProgress = false;
    reachedOneSecond = false;
    // The online unit starts a reading of an item with control buttons only while one of
    // them is pressed (StartGate); the analyser has no control buttons.
    controlButtonMask =
        is_engine_build() ? static_cast<uint32_t>(given->GetDataCell().controlButton) : 0u;
    given->Lock();
    given->SetProgressShown(false);
    given->SetProgressValue(0);
    given->Unlock();
    sampleRate = static_cast<double>(params.GetSampleRate());
    FindGapChannels(warnings);
    if (sampleRate > 0.0) {
        totalSeconds = given->GetDurationForAverages(params.GetSpecAveragingMode());
        // Shorter readings show no progress, which also spares EndOfCycle the locking of the
        // buffer in each cycle.
        if (totalSeconds >= instrument_globals().minimalMeasCountDownGraph) {
            showProgress = true;
            given->SetProgressShown(true);
        }
    }
    // While AttachBuffer runs the member is empty, so code called there has to work from the
    // buffer it is given; Params would read through a null pointer.
    buffer = nullptr;
    if (!AttachBuffer(given, resultCode, errors, warnings))
        return fail(0);
    buffer = given;
    resultCode = 0;
    given->Lock();
    given->ResetData();
    given->Unlock();
    if (!CheckDependencies(owner)) {
        resultCode = 2;
        AddError(errors, L"invalid dependencies", __FILE__, 130);
        OnInitFailed();
        return false;
    }
    // StoreReading tests the treshold only when bands exist, so they are sized here, one complex
    // number per value, and the level takes effect without an online cell too.
    if (treshold > 0.0)
        given->SetBands(
            std::vector<std::complex<double>>(static_cast<std::size_t>(GetValueCount())));
    return true;
}

bool DataProcessor::InitOnDevice(ProcessorDevice* newDevice, int32_t& resultCode, Messages& errors,
                                 const void* arg, bool) {
    // Stored before the set-up that follows, which can therefore already use the device.
    device = newDevice;
    if (!InitOnDevice(newDevice, resultCode, errors, arg)) {
        OnInitFailed();
        return false;
    }
    return true;
}

void DataProcessor::ConnectOnline(OnlineInterface* online) {
    // Cleared first, so that without a buffer or an interface the log lines and reports go nowhere
    // instead of to an earlier cell.
    onlineCell = nullptr;
    if (buffer == nullptr)
        return;
    if (online != nullptr || treshold > 0.0) {
        // The item's detection says whether its overall value is a peak (1) or an RMS.
        r6600::DetectTypes detection = r6600::DetectRMS;
        overallKind =
            Params().GetDetectType(detection) ? static_cast<uint32_t>(detection) : 0;
        buffer->SetBands(
            std::vector<std::complex<double>>(static_cast<std::size_t>(GetValueCount())));
    }
    // Only the online unit's readings wait for control buttons.
    controlButtonMask =
        online != nullptr ? static_cast<uint32_t>(buffer->GetDataCell().controlButton) : 0;
    // A condition item gets no cell, so its readings are not reported online.
    if (online != nullptr && !buffer->IsConditionBuffer())
        onlineCell = online->CreateCell(buffer, this, ItemText(GetItemId()));
}

bool DataProcessor::Prepare(ModuleSignalHub* newHub, const void* arg) {
    hub = newHub;
    if (buffer == nullptr)
        return false;
    buffer->Lock();
    buffer->ClearFinal();
    sensorBAhead = false;
    Instrument& inst = instrument();
    const std::vector<uint8_t> ac = Params().GetAcChannels();
    const std::vector<uint8_t> dc = Params().GetDcChannels();
    std::vector<double> angles;
    for (std::size_t i = 0; i < ac.size(); ++i) {
        const r6600::AcSensorSettings* sensor = inst.GetInputRecord(ac[i]);
        if (sensor != nullptr) {
            buffer->SetAcSensor(static_cast<int32_t>(i), *sensor);
            angles.push_back(sensor->positionAngle);
        }
    }
    // Only two known sensors have an order. The difference is normalized again because it can
    // cross the half turn: 170 and -170 differ by -340, which becomes 20, so the second sensor is
    // ahead. Equal angles give 0 and false.
    if (angles.size() == 2) {
        const double a1 = normalize_angle(angles[0]);
        const double a2 = normalize_angle(angles[1]);
        sensorBAhead = normalize_angle(a2 - a1) > 0.0;
    }
    for (std::size_t i = 0; i < dc.size(); ++i) {
        const r6600::DcSensorSettings* sensor = inst.GetDcRecord(dc[i]);
        if (sensor != nullptr)
            buffer->SetDcSensor(static_cast<int32_t>(i), *sensor);
    }
    buffer->Unlock();
    processedThisCycle = false;
    header.SetAgainstRotation(InstrumentGlobals::GetPhaseSignFlag());
    bool ok = true;
    // The call stands before `&& ok`, so every child is prepared even after one has failed. The
    // own run is set up only when all of them succeeded.
    for (DataProcessor* child : children)
        ok = child->Prepare(newHub, arg) && ok;
    if (!ok)
        return false;
    return SetupRun(arg);
}
