/*
 * Decides after each finished reading of one measurement whether to save it, and builds the binary
 * item that goes into the queue. OnReadingFinished calls Decide, which runs the save rules in a
 * fixed order and mostly ends at the first one that applies. Prepare snapshots the current reading
 * into pending, and Save queues whatever pending holds. So Save called before Prepare stores the
 * previous reading, and Save called after it stores the current one. A successful Save of a
 * reading with averages also makes it the reference for later change tests. The data lock and the
 * buffer lock are taken one after the other, never nested.
 */
#include "online/online_regulator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <new>

#include <fmt/format.h>
#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument_globals.h"
#include "core/data_record_header.h"
#include "core/stream_mem.h"
#include "core/unit.h"
#include "core/unit_conversion.h"
#include "online/online_data.h"
#include "online/online_item_settings.h"
#include "online/online_queue.h"
#include "online/online_queue_cfg.h"
#include "params/data_cell.h"
#include "params/project_item.h"
#include "platform/code_page.h"
#include "platform/path_codec.h"
#include "processors/online_words.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_mca.h"
#include "storage/data_buffer_spec.h"
#include "storage/data_buffer_tevra_val.h"
#include "storage/trend_row_store.h"
#include "system/app_paths.h"
#include "system/logger.h"
#include "system/program_log.h"
#include "texts/unit_texts.h"

namespace online {

namespace {

constexpr int64_t kTicksPerSecond = 10000000;
// Bit 17 blocks machineOk and is stripped from the stored status. Bits 18 and 21 make Decide leave
// a reading before any save rule runs.
constexpr int32_t kBit17 = 1 << 17;
constexpr int32_t kBit18 = 1 << 18;
constexpr int32_t kBit21 = 1 << 21;
// The mask is 4 + 8 + 32 = 0x2C. While the global start condition flag is set, these bits alone do
// not make a status worth saving.
constexpr int32_t kStartConditionBits = (1 << 2) | (1 << 3) | (1 << 5);
constexpr size_t kNameSize = 128;
constexpr int32_t kHeaderSize = 131;
// The leading int32 does not count itself, so the item announces 267 + L while it occupies 271 + L
// bytes.
constexpr size_t kFixedPart = 4 + kNameSize + 4 + kHeaderSize + 4;  // 271

// The columns must stay in the order in which WriteSummary appends them. ReplaceSummaryHeader
// swaps in another header once a band layout is known.
const char kSummaryHeader[] =
    "date/time;checked;saved;start;system time change;head status change;significant "
    "change;last;time interval;all readings;one reading";

struct FixedUnit {
    const wchar_t* text;
    r6600::Unit unit;
};

// The order matters: UnitThreshold takes the first entry that both converts to the wanted unit and
// occurs in the list.
const FixedUnit kFixedUnits[] = {
    {L"RPM", r6600::kUnitRpm},        {L"Hz", r6600::kUnitHz},
    {L"CPM", r6600::kUnitCpm},        {L"CPS", r6600::kUnitCps},
    {L"g", r6600::kUnitGAcceleration}, {L"m/s^2", r6600::kUnitMPerS2},
    {L"mm/s", r6600::kUnitMmPerS},    {L"m/s", r6600::kUnitMPerS},
    {L"ips", r6600::kUnitIps},        {L"\u00b5m", r6600::kUnitMicrometre},
    {L"mm", r6600::kUnitMillimetre},  {L"mil", r6600::kUnitMil},
    {L"\u00b0C", r6600::kUnitCelsius}, {L"\u00b0F", r6600::kUnitFahrenheit},
    {L"K", r6600::kUnitKelvin},       {L"N", r6600::kUnitNewton},
    {L"Pa", r6600::kUnitPascal},      {L"W", r6600::kUnitWatt},
    {L"mA", r6600::kUnitMilliampere}, {L"A", r6600::kUnitAmpere},
    {L"mV", r6600::kUnitMillivolt},   {L"V", r6600::kUnitVolt},
};

// The "unit,value" pairs of a threshold list; a pair without "," is skipped.
std::vector<std::pair<std::wstring, double>> threshold_pairs(const std::wstring& list) {
    std::vector<std::pair<std::wstring, double>> pairs;
    size_t start = 0;
    // With <= an empty list gets one pass, whose empty pair has no comma and is dropped. After the
    // last pair start becomes size + 1, which ends the loop.
    while (start <= list.size()) {
        size_t end = list.find(L';', start);
        if (end == std::wstring::npos)
            end = list.size();
        const std::wstring pair = list.substr(start, end - start);
        const size_t comma = pair.find(L',');
        if (comma != std::wstring::npos) {
            double value = 0.0;
            online_cfg_text::read_double(pair.substr(comma + 1), value);
            pairs.emplace_back(pair.substr(0, comma), value);
        }
        start = end + 1;
    }
    return pairs;
}

double first_number(const std::wstring& text) {
    double value = 0.0;
    online_cfg_text::read_double(text, value);
    return value;
}

// The rel threshold kept for the id in the regulator directory: exactly 8 bytes, a
// little-endian double.
bool read_regulator_file(int32_t id, double& value) {
    // The file name is the id padded to five digits, so id 42 gives "/00042". On every failure
    // value stays untouched, and the caller keeps the number it put there.
    std::string native;
    if (!platform::path_to_native(regulator_dir() + fmt::sprintf(L"/%05d", id), native))
        return false;
    std::ifstream in(native, std::ios::binary);
    if (!in)
        return false;
    // One byte more than needed is requested, so that a file longer than 8 bytes gives a count of
    // 9 and is refused just like a short one.
    char bytes[9];
    in.read(bytes, 9);
    if (in.gcount() != 8)
        return false;
    uint64_t bits = 0;
    // Assembling from the highest byte down gives the same bits on hosts of either byte order.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | static_cast<uint8_t>(bytes[i]);
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

// The caller must have sized out to at least at + 4 bytes; nothing is checked or grown here.
void put_le32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Seconds of "online.cfg" (any 64-bit number) in 100-ns ticks, saturated: the product of a
// value beyond some 29,000 years would not fit.
int64_t seconds_to_ticks(int64_t seconds) {
    // The limit is 922,337,203,685 seconds. Clamping has to come before the multiplication, since
    // signed overflow is undefined behaviour.
    constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / kTicksPerSecond;
    return std::clamp(seconds, -kLimit, kLimit) * kTicksPerSecond;
}

std::wstring list_text(const std::vector<double>& list) {
    std::wstring text;
    for (size_t i = 0; i < list.size(); ++i)
        text += fmt::format(L"{}{}: {}", i ? L", " : L"", i, list[i]);
    return text;
}

}  // namespace

// Text equality is tried before any conversion, so a pair in the unit's own text wins wherever it
// stands in the list. For example, "m/s,0.001" asked for mm/s has no direct match; the fixed mm/s
// converts but is not listed, then m/s converts with factor 1000 and gives 1. A result of 0 as a
// minimum lets every magnitude pass.
double OnlineRegulator::UnitThreshold(const r6600::Unit* unit, const std::wstring& list) {
    const auto pairs = threshold_pairs(list);
    const std::wstring own = unit_text_copy(unit);
    for (const auto& [text, value] : pairs)
        if (text == own)
            return value;
    if (unit == nullptr)
        return 0.0;
    for (const FixedUnit& fixed : kFixedUnits) {
        double factor = 0.0;
        if (!r6600::unit_factor(&fixed.unit, unit, factor))
            continue;
        for (const auto& [text, value] : pairs)
            if (text == fixed.text)
                return value * factor;
    }
    return 0.0;
}

// Copies all settings once; later changes to the configuration or script do not reach a living
// regulator. The logs and the cell's data are only referenced and must outlive it.
OnlineRegulator::OnlineRegulator(OnlineData& cellData, Logger* diagnosticLog, Logger* summary)
    : data(cellData), buffer(cellData.GetBuffer()), log(diagnosticLog), summaryLog(summary) {
    r6600::ProjectItem item;
    const r6600::Unit* unitPtr = nullptr;
    r6600::Unit unit;
    size_t count = 0;
    {
        r6600::BufferLock lock(*buffer);
        item = buffer->GetItem();
        // The unit is copied because the buffer's own may be used only under the lock, while the
        // threshold lookups come later.
        if (const r6600::Unit* u = buffer->GetUnit(0)) {
            unit = *u;
            unitPtr = &unit;
        }
        count = buffer->GetBands().size();
    }
    // At least one threshold must exist even without bands, because the spectrum comparisons use
    // the first entry of min, abs and rel.
    count = std::max<size_t>(count, 1);
    data.Lock();
    const r6600::DataCellTypeParam param = data.GetTypeParam();
    data.Unlock();
    const OnlineItemSettings settings = online_item_settings(item);
    itemId = settings.itemId;
    scalar = param.IsScalarType();
    const bool wrapper = param.GetWrapperDurationSeconds() != 0;
    const RegulatorCfg& cfg = online_queue_cfg().Find(settings.SettingsId());
    RegulatorScriptSettings script;
    if (settings.regulatorSettings != nullptr)
        script = regulator_script_settings(*settings.regulatorSettings);
    const bool fromScript = script.paramsFromScript;
    logLevel = log != nullptr ? log->GetLevel() : 0;

    // Brings a script list to exactly count entries: expanded to the bands, then cut or padded
    // with the configured value. If {0.5} is still one entry after expansion, count 3 and fill 0.2
    // give {0.5, 0.2, 0.2}. An empty list becomes all fill.
    auto extend = [&](std::vector<double> list, double fill) {
        if (!list.empty()) {
            r6600::BufferLock lock(*buffer);
            list = buffer->ExpandToBands(list);
        }
        if (list.size() > count)
            list.resize(count);
        while (list.size() < count)
            list.push_back(fill);
        return list;
    };
    if (fromScript) {
        allReadings = script.allReadings || wrapper;
        checkChanges = script.checkChanges;
        alwaysSaveFirstAfterCondition = script.alwaysSaveFirstAfterCondition;
        intervalWithoutInterest = script.intervalWithoutInterest;
        // Widened before multiplying: in 32 bits, 215 seconds of ticks would already overflow.
        saveInterval = int64_t{script.saveInterval} * kTicksPerSecond;
        minInterval = int64_t{script.minInterval} * kTicksPerSecond;
        summaryInterval = int64_t{script.summaryInterval} * kTicksPerSecond;
        suppressTo10Hz = script.suppressTo10Hz;
        rel = extend(script.rel, first_number(cfg.rel));
        abs = extend(script.abs, UnitThreshold(unitPtr, cfg.abs));
        min = extend(script.min, UnitThreshold(unitPtr, cfg.min));
    } else {
        allReadings = cfg.allReadings || wrapper;
        checkChanges = cfg.adaptive;
        alwaysSaveFirstAfterCondition = cfg.alwaysSaveFirstAfterCondition;
        // The long interval is the default. Scalar, tevra and binary data take the statics
        // interval whatever their length; other data takes the short one when its length does not
        // exceed shortDynamicMaxSamples.
        int64_t seconds = cfg.longDynamicsIntervalSave;
        if (scalar || param.IsTevra() || param.IsBinary())
            seconds = cfg.staticsIntervalSave;
        else if (param.GetDataLength() <= cfg.shortDynamicMaxSamples)
            seconds = cfg.shortDynamicsIntervalSave;
        saveInterval = seconds_to_ticks(seconds);
        minInterval = seconds_to_ticks(cfg.minInterval);
        summaryInterval = int64_t{cfg.summaryInterval} * kTicksPerSecond;
        double relValue = first_number(cfg.rel);
        // The result may be ignored, because relValue changes only when a valid file was read. The
        // file therefore overrides the configured rel, but only in this branch, not for script
        // parameters.
        read_regulator_file(settings.SettingsId(), relValue);
        rel.assign(count, relValue);
        abs.assign(count, UnitThreshold(unitPtr, cfg.abs));
        min.assign(count, UnitThreshold(unitPtr, cfg.min));
    }
    // A delay given by the script applies even when the other parameters come from the
    // configuration.
    delayAfterMin = int64_t{script.hasDelayAfterMin ? script.delayAfterMin : cfg.delayAfterMin} *
                    kTicksPerSecond;

    if (log != nullptr && logLevel >= 2) {
        log->LogRaw(fromScript ? "params from script" : "params from cfg");
        if (fromScript) {
            log->LogRaw(platform::to_utf8(L"script rel " + list_text(script.rel)));
            log->LogRaw(platform::to_utf8(L"script abs " + list_text(script.abs)));
            log->LogRaw(platform::to_utf8(L"script min " + list_text(script.min)));
        }
        log->LogRaw(fmt::format("all readings: {}", allReadings ? 1 : 0));
        log->LogRaw(fmt::format("check changes: {}", checkChanges ? 1 : 0));
        log->LogRaw(fmt::format("check interval: {}", checkInterval ? 1 : 0));
        log->LogRaw(fmt::format("save interval: {}", saveInterval / kTicksPerSecond));
        log->LogRaw(fmt::format("delay after min: {}", delayAfterMin / kTicksPerSecond));
        log->LogRaw(platform::to_utf8(L"rel " + list_text(rel)));
        log->LogRaw(platform::to_utf8(L"abs " + list_text(abs)));
        log->LogRaw(platform::to_utf8(L"min " + list_text(min)));
    }
    // From level 4 on the log is not switched to closing after each write.
    if (log != nullptr && logLevel > 0 && logLevel < 4)
        log->SetCloseAfterWrite();
    if (summaryLog != nullptr) {
        summaryLog->SetCloseAfterWrite();
        summaryLog->SetHeader(kSummaryHeader);
    }
    {
        r6600::BufferLock lock(*buffer);
        // The result is remembered so that measurements without a trend store skip the buffer lock
        // on later readings.
        if (r6600::TrendRowStore* trend = buffer->GetTrendStore()) {
            trend->EnableMarks();
            hasTrend = true;
        }
    }
    Reset();
}

OnlineRegulator::~OnlineRegulator() = default;

// minOk starts true, so a first reading above the minimum is not taken for a crossing and does not
// wait for the delay. lastSaveTime 0 lets the first item pass the time test in Save. A waiting
// one-reading request is left alone.
void OnlineRegulator::Reset() {
    pending = Pending{};
    current.clear();
    band.Clear();
    phaseView.Clear();
    reference.clear();
    referenceBand.Clear();
    referencePhase.Clear();
    referenceMinOk = false;
    status = lastSavedStatus = savedStatus = 0;
    saveWorthy = false;
    readingTime = lastSaveTime = minOkSince = lastSummaryTime = 0;
    averages = 0;
    started = false;
    statusClean = false;
    minOk = true;
    counters = Counters{};
    copy = Counters{};
}

// Text gathers in line over the whole decision and is written or dropped at once by
// OnReadingFinished. Below level 2 nothing gathers.
void OnlineRegulator::Diag(const std::wstring& text) {
    if (logLevel >= 2)
        line += text;
}

// The per-band columns depend on the band count, so Decide calls this when Fit reports true for
// the counters.
void OnlineRegulator::ReplaceSummaryHeader() {
    if (summaryLog != nullptr)
        summaryLog->SetHeader(platform::to_utf8(band_summary_header(counters.bands.perBand.size())));
}

// True when the change reaches both limits. The difference is complex, so a pure phase shift
// counts too. Dividing by the smaller magnitude makes the test symmetric: 10 against 9 with a =
// 0.5 and q = 0.1 gives d = 1 and r = 0.111, significant. If one value is 0 and d reaches a, r is
// infinite and passes; two zeros with a = 0 give NaN, which fails.
bool OnlineRegulator::IsSignificantChange(std::complex<double> x, std::complex<double> y,
                                          double a, double q) {
    const double d = std::abs(x - y);
    Diag(fmt::format(L"abs change: {:10}; ", d));
    if (d < a)
        return false;
    const double r = d / std::min(std::abs(x), std::abs(y));
    Diag(fmt::format(L"rel change: {:10}; ", r));
    return r >= q;
}

// Serialises the cell's header and the buffer's contents into item. An empty result means failure,
// which Save recognises; a reading without data still gives the 271 fixed bytes.
void OnlineRegulator::BuildItem(std::vector<uint8_t>& item) {
    item.clear();
    try {
        data.Lock();
        r6600::DataRecordHeader header = data.GetHeader();
        const std::array<uint8_t, kNameSize> name = data.GetName();
        data.Unlock();

        r6600::BufferLock lock(*buffer);
        int64_t n = 0;
        const std::vector<double*> arrays = buffer->GetChannelArrays();
        // With a header length of 0, n stays 0 and the item ends after the fixed part.
        if (header.GetDataLength() != 0) {
            // The values in front of the first one counted (the octave's overall values)
            // travel with the record: the arrays are written from their start.
            const int64_t leading = std::max<int32_t>(0, buffer->GetFirstElementOffset());
            n = std::max<int32_t>(0, buffer->GetHeader().GetDataLength()) + leading;
            // Never read beyond what the arrays hold: the classes without a length hold one
            // value per array.
            if (!arrays.empty())
                n = std::min<int64_t>(
                    n,
                    std::max({buffer->GetLength(), buffer->GetValueCount(), int32_t{1}}) + leading);
        }
        // These pointers lead into the buffer and are valid only while its lock is held, so the
        // copying below happens inside the same lock.
        std::vector<const uint8_t*> results79;
        std::vector<const uint8_t*> results56;
        if (auto* tevra = dynamic_cast<r6600::DataBufferTevraVal*>(buffer))
            results79.push_back(tevra->result.bytes.data());
        if (auto* mca = dynamic_cast<r6600::DataBufferMca*>(buffer))
            results56.push_back(mca->result.data());
        std::vector<uint8_t> extra;
        // The extra block is produced first because its size enters L.
        if (n > 0 && buffer->GetExtraBlockSize() > 0) {
            r6600::StreamMem stream;
            if (stream.AttachVector(&extra))
                buffer->WriteExtraBlock(stream);
        }
        int64_t length = 0;
        // Computed in 64 bits so that the range test below sees the true size. With n = 100, one
        // array and one 79-byte record, L is 100 * (4 + 79) = 8300 plus the extra block, though
        // only 400 + 79 bytes plus that block are written.
        if (n > 0)
            length = n * (4 * static_cast<int64_t>(arrays.size()) +
                          r6600::ExpertResult::kSize * static_cast<int64_t>(results79.size()) +
                          r6600::DataBufferMca::kResultSize * static_cast<int64_t>(results56.size())) +
                     static_cast<int64_t>(extra.size());
        // The whole item must stay within an int32. Throwing bad_alloc sends an oversized item
        // down the same path as a real allocation failure.
        if (length > INT32_MAX - static_cast<int64_t>(kFixedPart))
            throw std::bad_alloc();
        // The announced length is kept; what the records do not fill stays zero.
        item.assign(kFixedPart + static_cast<size_t>(length), 0);
        put_le32(item, 0, static_cast<uint32_t>(267 + length));
        std::copy(name.begin(), name.end(), item.begin() + 4);
        put_le32(item, 4 + kNameSize, kHeaderSize);
        // header is a local copy, so neither the new length nor the cleared bit reaches the cell.
        header.Set<int32_t>(r6600::DataRecordHeader::kOffsetPayloadLength,
                            static_cast<int32_t>(length));
        header.SetStatus(header.GetStatus() & ~kBit17);
        std::copy(header.bytes().begin(), header.bytes().end(), item.begin() + 4 + kNameSize + 4);
        put_le32(item, kFixedPart - 4, static_cast<uint32_t>(length));
        if (n == 0)
            return;
        size_t at = kFixedPart;
        for (const double* array : arrays) {
            for (int64_t i = 0; i < n; ++i, at += 4) {
                // A null array still takes its n places, as zeros, so the arrays after it keep
                // their offsets.
                const float f = array != nullptr ? static_cast<float>(array[i]) : 0.0f;
                uint32_t bits;
                std::memcpy(&bits, &f, 4);
                put_le32(item, at, bits);
            }
        }
        for (const uint8_t* r : results79) {
            std::copy(r, r + r6600::ExpertResult::kSize, item.begin() + static_cast<long>(at));
            at += r6600::ExpertResult::kSize;
        }
        for (const uint8_t* r : results56) {
            std::copy(r, r + r6600::DataBufferMca::kResultSize, item.begin() + static_cast<long>(at));
            at += r6600::DataBufferMca::kResultSize;
        }
        // The block follows directly after the last written record; the zero filling therefore
        // lies behind it, at the item's end.
        std::copy(extra.begin(), extra.end(), item.begin() + static_cast<long>(at));
    } catch (const std::bad_alloc&) {
        ProgramLog().Log(-1, L"OnlineRegulator %u: alloc error", itemId);
        item.clear();
    }
}

// Snapshots everything Save needs, so that the reading can still be saved during the next call,
// after current, band and status have been overwritten.
void OnlineRegulator::Prepare() {
    pending.time = readingTime;
    pending.values = current;
    pending.band = band;
    pending.phaseView = phaseView;
    pending.status = status;
    pending.saveWorthy = saveWorthy;
    pending.averages = averages;
    pending.minOk = minOk;
    BuildItem(scratch);
    // Swapping hands the previous item's memory back to scratch, where the next BuildItem can
    // reuse it.
    pending.item.swap(scratch);
}

// Queues pending under the given reason letter. A reading not newer than the last saved one is
// refused, which keeps the same reading from being queued twice. Rules that must save regardless
// of time set lastSaveTime to 0 first. Callers count their reason only on true.
bool OnlineRegulator::Save(const char* letter) {
    if (pending.time <= lastSaveTime || pending.item.empty())
        return false;
    data.SetDecision(letter);
    ++counters.saved;
    if (pending.saveWorthy)
        ++counters.savedWithStatus;
    Diag(fmt::format(L"{}/{}; ", counters.saved, counters.checked));
    if (OnlineQueue* queue = online_queue())
        queue->Push(pending.item);
    // A reading without averages is saved but never becomes the reference, since its values are no
    // basis for comparison. It sets lastSaveTime only if none was set yet.
    if (pending.averages != 0) {
        lastSaveTime = pending.time;
        reference = pending.values;
        referenceBand = pending.band;
        referencePhase = pending.phaseView;
        referenceMinOk = pending.minOk;
    } else if (lastSaveTime == 0) {
        lastSaveTime = pending.time;
    }
    // Updated even without averages; otherwise the status rule in Decide would save the same
    // status again with every reading.
    lastSavedStatus = pending.status;
    if (hasTrend) {
        r6600::BufferLock lock(*buffer);
        if (r6600::TrendRowStore* trend = buffer->GetTrendStore())
            trend->Mark(pending.time);
    }
    Diag(platform::from_utf8(letter) + L"; ");
    return true;
}

// The order of the rules is part of the behaviour: start, request, all readings, status change,
// return to a clean status, clock set back, scalar crossing, value or spectrum change, interval.
// Moving one changes both the reason letter and which reading gets saved.
void OnlineRegulator::Decide() {
    ++counters.checked;
    // "X" stands for not saved. Save replaces it, and OnReadingFinished reads it to learn the
    // outcome.
    data.SetDecision("X");
    data.Lock();
    const r6600::DataRecordHeader header = data.GetHeader();
    const r6600::DataCellTypeParam& param = data.GetTypeParam();
    const double spacing = param.GetAbscissaStep();
    const bool demodulated = param.IsEnvelope();
    const double noiseBandwidth = param.GetWindowNoiseBandwidth();
    const bool twoSided = param.IsTwoSided();
    data.Unlock();

    readingTime = header.Get<uint64_t>(r6600::DataRecordHeader::kOffsetStartTime);
    status = header.GetStatus();
    // Two views of the status: savedStatus loses only bit 17 and tells whether the status is
    // clean, while worthy also loses the ignored bits. With the start flag set, 0x20004 gives
    // savedStatus 4, not clean, but worthy 0, so no status save.
    savedStatus = status & ~kBit17;
    int32_t worthy = status;
    if (instrument_globals().GetStartConditionFlag())
        worthy &= ~kStartConditionBits;
    worthy &= ~(kBit17 | kBit18 | kBit21);
    saveWorthy = worthy != 0;
    if (logLevel >= 2)
        line += fmt::format(L"{}; status: 0x{:08x}; is status to save: {}; ", readingTime,
                            static_cast<uint32_t>(status), saveWorthy ? 1 : 0);
    // Leaves pending, the minimum state and the reference as they were, so the next usable reading
    // is judged against the last usable one.
    if ((status & (kBit18 | kBit21)) != 0)
        return;

    band.Clear();
    phaseView.Clear();
    {
        r6600::BufferLock lock(*buffer);
        if (auto* spec = dynamic_cast<r6600::DataBufferSpec*>(buffer)) {
            // Takes the smaller of the reported length and the stored size, with a negative length
            // as 0, so the spans never pass the vector's end.
            const size_t lines = std::min(static_cast<size_t>(std::max(0, spec->GetLength())),
                                          spec->amplitude.size());
            const std::span<const double> amplitude(spec->amplitude.data(), lines);
            // Two-sided spectra are compared by amplitude and phase, but only if there is a phase
            // for each line; otherwise the band view is built.
            if (twoSided && spec->phase.size() >= lines)
                phaseView.Build(amplitude, std::span<const double>(spec->phase.data(), lines));
            else if (band.Build(amplitude, spacing, min.empty() ? 0.0 : min[0], demodulated,
                                suppressTo10Hz, noiseBandwidth) &&
                     counters.bands.Fit(band))
                ReplaceSummaryHeader();
        }
        current = buffer->GetBands();
    }
    averages = header.GetAverages();
    for (size_t i = 0; i < current.size() && logLevel >= 2; ++i)
        line += fmt::format(L"val{}: ({}, {}) {} {}; ", i, current[i].real(), current[i].imag(),
                            std::abs(current[i]), std::arg(current[i]) * 180.0 / M_PI);

    const bool allNow = allReadings || all_readings_word() != 0;
    const bool previousMinOk = minOk;
    // While the status is worth saving or all readings are taken, minOk keeps its old value. It
    // then equals previousMinOk, so no crossing is seen.
    if (!saveWorthy && !allNow) {
        machineOk = (status & kBit17) == 0;
        if (!checkChanges) {
            interestOk = true;
        } else if (band.inUse) {
            interestOk = std::find(band.over.begin(), band.over.end(), true) != band.over.end();
        } else if (phaseView.inUse) {
            interestOk = false;
            for (double a : phaseView.amplitudes)
                if (is_regulator_value(a) && !min.empty() && a >= min[0])
                    interestOk = true;
        } else {
            interestOk = false;
            // One value reaching its own minimum is enough: {2, 5} against {3, 4} passes through
            // the second.
            for (size_t i = 0; i < current.size() && i < min.size(); ++i)
                if (std::abs(current[i]) >= min[i])
                    interestOk = true;
        }
        minOk = machineOk && interestOk;
        const bool rawMinOk = minOk;
        // Holds the time of the last reading below the minimum. It must be set before the delay
        // clears minOk, or the waiting time would start again with each reading.
        if (!minOk)
            minOkSince = readingTime;
        const bool justOk = minOk && !previousMinOk;
        // The minimum must have been met for delayAfterMin. With 10 s and the last low reading at
        // 100 s, a reading at 104 s is held back. That leaves minOk false, so the one at 111 s
        // counts as newly ok again and passes.
        if (justOk && static_cast<int64_t>(readingTime - minOkSince) < delayAfterMin)
            minOk = false;
        Diag(fmt::format(L"avgs: {}; machine th ok: {}, interest th ok: {}, min ok : {}; ", averages,
                         machineOk ? 1 : 0, interestOk ? 1 : 0, rawMinOk ? 1 : 0));
        Diag(fmt::format(L"min ok with delay: {}; ", minOk ? 1 : 0));
    }

    const bool firstAfterCondition =
        header.bytes()[r6600::DataRecordHeader::kOffsetAfterBlocked] != 0;
    // Resetting lastSaveTime makes Save accept the reading even if its time lies before the last
    // saved one.
    if (!started || (firstAfterCondition && alwaysSaveFirstAfterCondition)) {
        lastSaveTime = 0;
        started = true;
        statusClean = savedStatus == 0;
        Prepare();
        if (Save("S"))
            ++counters.start;
        // The start item also answers a waiting request, but only with a clean status; otherwise
        // the request stays for the next reading.
        if (statusClean)
            oneReadingRequested.store(false);
        return;
    }
    // The flag is cleared after the save, so requests made until then are all answered by this one
    // item.
    if (oneReadingRequested.load()) {
        lastSaveTime = 0;
        Prepare();
        if (Save("R"))
            ++counters.oneReading;
        statusClean = savedStatus == 0;
        oneReadingRequested.store(false);
        return;
    }
    // Returns in every case, so none of the rules below runs while all readings are taken.
    if (allNow) {
        lastSaveTime = 0;
        Prepare();
        if (Save("A"))
            ++counters.allReadings;
        statusClean = savedStatus == 0;
        return;
    }
    // The full status is compared, bit 17 included. An unchanged status gives one item, and the
    // next rule then holds back further readings until the status is clean.
    if (saveWorthy && status != lastSavedStatus) {
        statusClean = savedStatus == 0;
        Prepare();
        if (Save("H"))
            ++counters.headStatusChange;
        return;
    }
    // After a status that was not clean, nothing is saved until savedStatus is 0. That first clean
    // reading is saved as a new start, whatever the intervals say.
    if (!statusClean) {
        if (savedStatus != 0)
            return;
        lastSaveTime = 0;
        statusClean = true;
        Prepare();
        if (Save("S"))
            ++counters.start;
        return;
    }
    // Without averages there is nothing to compare; pending keeps the earlier reading.
    if (averages == 0)
        return;
    // The clock went back. Without the reset Save would refuse readings until the clock had passed
    // the old save time again.
    if (readingTime < lastSaveTime) {
        lastSaveTime = 0;
        Prepare();
        if (Save("T"))
            ++counters.systemTimeChange;
        return;
    }
    if (scalar && checkChanges) {
        // pending still holds the previous reading here, so "N" saves the last one before the
        // crossing and "F" the first one after it. If the previous one was already saved, Save
        // refuses it and only "F" is queued. The minimum interval does not hold crossings back.
        if (minOk && !previousMinOk && !pending.saveWorthy) {
            if (Save("N"))
                ++counters.significantChange;
            Prepare();
            if (Save("F"))
                ++counters.significantChange;
            return;
        }
        // The same for leaving the range: "L" is the last reading above the minimum, "M" the first
        // below it.
        if (!minOk && previousMinOk) {
            if (!pending.saveWorthy && Save("L"))
                ++counters.significantChange;
            Prepare();
            if (Save("M"))
                ++counters.significantChange;
            return;
        }
    }
    // 0 switches the limit off. The difference cannot be negative, since a reading older than the
    // last save has returned above.
    const bool blockedByMinInterval =
        minInterval > 0 && static_cast<int64_t>(readingTime - lastSaveTime) < minInterval;
    if (checkChanges && minOk && !blockedByMinInterval) {
        // reference is empty until a reading with averages was saved; n is then 0 and nothing is
        // compared.
        const size_t n = std::min({current.size(), reference.size(), abs.size(), rel.size()});
        for (size_t i = 0; i < n; ++i) {
            if (i < min.size() && std::abs(current[i]) < min[i])
                continue;
            if (!IsSignificantChange(current[i], reference[i], abs[i], rel[i]))
                continue;
            // Keeps the corner of a step. With reference 10, pending 10.1, current 15, abs 1 and
            // rel 0.1, the current value differs from both, so 10.1 is saved as "L" before 15 as
            // "C". In a slow drift with pending at 14.8, the difference of 0.2 is below abs and
            // only "C" follows. This must come before Prepare, which overwrites pending.
            if (!pending.saveWorthy) {
                const size_t m = std::min(current.size(), pending.values.size());
                for (size_t j = 0; j < m && j < abs.size() && j < rel.size(); ++j) {
                    if (IsSignificantChange(pending.values[j], current[j], abs[j], rel[j])) {
                        if (Save("L"))
                            ++counters.significantChange;
                        break;
                    }
                }
            }
            Prepare();
            if (Save("C"))
                ++counters.significantChange;
            return;
        }
        // Spectra use only the first threshold of each list.
        const double a = abs.empty() ? 0.0 : abs[0];
        const double q = rel.empty() ? 0.0 : rel[0];
        if (phaseView.inUse) {
            RegulatorPhaseChange change;
            if (phase_change(referencePhase, phaseView, a, q, min.empty() ? 0.0 : min[0], change)) {
                Diag(fmt::format(L"lineIdx: {}, refAmpl: {}, refPhase: {}, tstAmpl: {}, tstPhase: {}; ",
                                 change.line, change.refAmplitude, change.refPhase,
                                 change.amplitude, change.phase));
                Prepare();
                if (Save("P"))
                    ++counters.spectrumSignificantChange;
                return;
            }
        } else if (band.inUse) {
            RegulatorBandChange change;
            // band_change also receives the band counters; WriteSummary checks them against
            // spectrumSignificantChange, so the two must be counted together.
            if (band_change(referenceBand, band, a, q, counters.bands, change)) {
                Diag(fmt::format(L"lineIdx: {}, freq: {}, refVal: {}, tstVal: {}, refPeak: {}, "
                                 L"tstPeak: {}; ",
                                 change.band, change.frequency, change.refValue, change.value,
                                 change.refOver ? 1 : 0, change.over ? 1 : 0));
                Prepare();
                if (Save("P"))
                    ++counters.spectrumSignificantChange;
                return;
            }
        }
        // Nothing changed: the interval decides, for spectra too.
    }
    // The second alternative serves scalars without change checks. When bit 17 appears, machineOk
    // and minOk turn false while referenceMinOk is still true, so one more interval item is saved.
    // If it has averages it becomes the reference, the two flags agree, and the saving stops.
    if (checkInterval && (((interestOk || intervalWithoutInterest) && machineOk) ||
                          (!checkChanges && minOk != referenceMinOk && scalar))) {
        if (static_cast<int64_t>(readingTime - lastSaveTime) >= saveInterval) {
            Prepare();
            if (Save("I"))
                ++counters.timeInterval;
            return;
        }
    }
    // Not saved now, but kept: the next reading may still save it as "N" or "L".
    Prepare();
}

// Entry point for each finished reading. The logs and the trend text come after Decide because
// they report its counters and its decision.
void OnlineRegulator::OnReadingFinished() {
    Decide();
    if (hasTrend) {
        r6600::BufferLock lock(*buffer);
        if (r6600::TrendRowStore* trend = buffer->GetTrendStore())
            trend->SetStatusText(fmt::format(L"  {}/{}", counters.saved, counters.checked));
    }
    if (log != nullptr && logLevel > 0) {
        const bool saved = data.GetDecision() != "X";
        // Level 2 writes only saved readings, level 3 and above each one. At level 1 line is
        // empty, so nothing is written here.
        if (!line.empty() && (logLevel >= 3 || saved))
            log->LogMessage(logLevel, line);
        line.clear();
    }
    if (summaryLog != nullptr &&
        static_cast<int64_t>(readingTime - lastSummaryTime) >= summaryInterval) {
        // lastSummaryTime starts at 0, so the first reading normally gets here at once; it writes
        // no row and only starts the interval.
        if (counters.checked > 1) {
            WriteSummary(counters);
            copy = counters;
        }
        lastSummaryTime = readingTime;
    }
}

// Writes one row of differences since the last row, whose counters are in copy. Being unsigned,
// they stay right even when a counter wraps. The caller must update copy afterwards and pass a
// non-null summaryLog.
void OnlineRegulator::WriteSummary(const Counters& now) {
    std::wstring text;
    auto col = [&text](uint32_t v) { text += fmt::format(L"{};", v); };
    col(now.checked - copy.checked);
    col(now.saved - copy.saved);
    col(now.start - copy.start);
    col(now.systemTimeChange - copy.systemTimeChange);
    col(now.headStatusChange - copy.headStatusChange);
    col(now.significantChange - copy.significantChange);
    if (band.inUse || !now.bands.perBand.empty()) {
        const uint32_t spectrum = now.spectrumSignificantChange - copy.spectrumSignificantChange;
        col(spectrum);
        uint64_t sum = 0;
        const auto& per = now.bands.perBand;
        const auto& old = copy.bands.perBand;
        // An empty old list means no band was counted at the last row, so its entries count as 0.
        // Lists of different sizes have no matching bands and give no columns.
        if (old.empty() || old.size() == per.size()) {
            for (size_t i = 0; i < per.size(); ++i) {
                const uint32_t d = per[i] - (old.empty() ? 0 : old[i]);
                sum += d;
                col(d);
            }
        }
        const uint32_t peaks = now.bands.peakAppearance - copy.bands.peakAppearance;
        sum += peaks;
        text += fmt::format(L"{}", peaks);
        // Each spectrum save by bands should appear once, under a band or as a peak appearance: 5
        // saves match 2 + 2 bands and 1 peak. Any other sum is marked in the row itself.
        if (sum != spectrum)
            text += fmt::format(L", sum = {} COUNT ERROR!!!", sum);
        text += L"; ";
    }
    col(now.last);
    col(now.timeInterval - copy.timeInterval);
    col(now.allReadings - copy.allReadings);
    col(now.oneReading - copy.oneReading);
    summaryLog->LogMessage(0, text);
}

// Must run before cells ask for their regulators. The cell receives ownership of the new
// regulator, while the loggers and the data are only borrowed.
void install_online_regulator() {
    set_cell_regulator_creator([](OnlineData& d, Logger* cellLog, Logger* summary) {
        return std::unique_ptr<CellRegulator>(new OnlineRegulator(d, cellLog, summary));
    });
}

}  // namespace online
