/*
 * Turns line frequency, speed and motor data into characteristic frequencies, and configures seven
 * sub-buffers to show them. ReadPayload loads the result bytes and then runs SetupMarks with the
 * values of the record's header, so definitions, marks and views follow the record loaded last.
 * The flags in frequencies steer the later steps: an invalid motor gets no marks, and one without
 * usable slip gets no sidebands. The timing queries read the definition of sub-buffer 0, so their
 * answers depend on the range and lines SetupMarks chose.
 */
#include "storage/data_buffer_mca.h"

#include <algorithm>
#include <cmath>

#include <fmt/xchar.h>

#include "core/fault_line_list.h"
#include "core/meas_param_limits.h"
#include "core/stream.h"
#include "core/unit.h"
#include "storage/data_buffer_old.h"
#include "storage/le_bytes.h"
#include "storage/marks.h"
#include "storage/older_layout_copy.h"
#include "storage/result_record.h"

namespace r6600 {

namespace {

// Both tables must stay in ascending order: the searches in SetupMarks take the first entry that
// fits as the smallest one.
constexpr float kRanges[] = {25, 50, 100, 200, 400, 800, 1600, 3200, 6400, 12800, 25600, 90000};
constexpr int32_t kLines[] = {25,     50,     100,    200,    400,     800,
                              1600,   3200,   6400,   12800,  25600,   51200,
                              102400, 204800, 409600, 819200, 1638400, 3276800};
constexpr int32_t kHarmonics = 15;

DataCellTypeParam current_spectrum_definition() {
    DataCellTypeParam params;
    params.type = DataTypeSpec;
    params.LoadDefaultSettings();
    // The unit is set after the defaults are loaded, so that loading them cannot replace it.
    if (Unit* unit = params.GetUnitPtr(); unit != nullptr)
        *unit = kUnitAmpere;
    return params;
}

DataCellTypeParam phase_shift_definition() {
    DataCellTypeParam params;
    params.type = DataTypePhaseShift;
    params.LoadDefaultSettings();
    return params;
}

SpectrumSettings* spectrum_of(DataBuffer* buffer) {
    // The result can be null, so callers test it before use.
    return buffer->GetItemTypeParam().GetSettings<SpectrumSettings>();
}

}  // namespace

DataBufferMca::DataBufferMca() {
    const DataCellTypeParam spectrum = current_spectrum_definition();
    const DataCellTypeParam phaseShift = phase_shift_definition();
    for (size_t i = 0; i < kSubBufferCount; ++i)
        sub_.Reset(i, i < 4 ? spectrum : phaseShift);
}

DataBuffer* DataBufferMca::GetPhaseBuffer(int32_t n) const {
    return n >= 0 && n < 6 ? sub_.Get(1 + n) : nullptr;
}

DataBuffer* DataBufferMca::GetPhaseShiftBuffer(int32_t n) const {
    return n >= 0 && n < 3 ? sub_.Get(4 + n) : nullptr;
}

double DataBufferMca::GetLargestValue() const {
    double largest = 0.0;
    // A distortion that is not a number is passed over, because std::max keeps its first argument
    // when the comparison is false.
    for (const double d : GetResult().harmonicDistortion)
        largest = std::max(largest, d);
    return largest;
}

// Example: 50 Hz, 2 pole pairs and a speed of 24.5 Hz give a synchronous speed of 25, a slip of
// 0.5 and a pole pass frequency of 2 x 2 x 0.5 = 2 Hz, hence sidebands at 48 and 52 Hz.
void DataBufferMca::SetupMarks(double lineFrequency, double speed) {
    const McsaSettings* motor = curParams_->GetSettings<McsaSettings>();
    const int32_t poles = motor != nullptr ? motor->word1 : 0;
    const int32_t bars = motor != nullptr ? motor->word2 : 0;
    // Values that are no numbers (a damaged header) count as no line frequency and standstill.
    const double fL = std::isfinite(lineFrequency) ? lineFrequency : 0.0;
    const double v = std::isfinite(speed) ? speed : 0.0;

    McaFrequencies& f = frequencies;
    f = McaFrequencies{};
    f.lineFrequency = fL;
    f.speed = v;
    // No pole pairs would divide by zero: such a motor has no characteristic frequencies.
    f.invalid = !(fL >= 1.0 && fL <= meas_param_limits().lineFreqMax) || poles < 1;
    f.synchronous = poles >= 1 ? fL / poles : 0.0;
    if (!f.invalid) {
        f.noSlip = !(v > 0.0);
        f.noSidebands = v >= f.synchronous;
    }
    // These values are filled in even for an invalid motor; without pole pairs the slip is simply
    // minus the speed. The flags, not the numbers, tell whether they mean anything.
    f.slip = f.synchronous - v;
    f.polePass = 2.0 * poles * f.slip;
    f.lineMinusPolePass = fL - f.polePass;
    f.linePlusPolePass = fL + f.polePass;
    const bool sidebands = !f.invalid && !f.noSlip && !f.noSidebands;

    double resolution = 1.0;
    if (sidebands) {
        // The line spacing has to be a sixteenth of the pole pass frequency or finer: 2 Hz asks
        // for 0.125 Hz. Below a pole pass frequency of 0.125 Hz the sidebands are given up and 1
        // Hz is used, which bounds the number of lines needed.
        resolution = f.polePass * 0.0625;
        if (resolution < 0.0078125) {
            f.noSidebands = true;
            resolution = 1.0;
        }
    }
    // Tested afresh rather than taken from sidebands, since the resolution check may just have set
    // noSidebands.
    const bool zoom = !f.invalid && !f.noSlip && !f.noSidebands;

    if (bars != 0) {
        f.rotorBar = bars * v;
        f.rotorBarMinusLine = f.rotorBar - fL;
        f.rotorBarMinus3Line = f.rotorBar - 3.0 * fL;
        f.rotorBarPlusLine = f.rotorBar + fL;
        f.rotorBarPlus3Line = f.rotorBar + 3.0 * fL;
    }

    DataBuffer* overall = sub_[0].Get();
    if (motor != nullptr) {
        const uint8_t inputs[3] = {motor->channel, motor->channel2, motor->channel3};
        if (SpectrumSettings* s = spectrum_of(overall))
            s->channel = inputs[0];
        for (int32_t k = 0; k < 3; ++k) {
            if (SpectrumSettings* s = spectrum_of(sub_[1 + k].Get()))
                s->channel = inputs[k];
            if (auto* shift = sub_[4 + k]->GetItemTypeParam().GetSettings<PhaseShiftSettings>()) {
                shift->channel = inputs[k];
                // Each phase is paired with the next and the last with the first: 1-2, 2-3, 3-1.
                shift->channel2 = inputs[(k + 1) % 3];
            }
        }
    }

    SpectrumSettings* overallSpectrum = spectrum_of(overall);
    if (overallSpectrum != nullptr) {
        double x = 100.0;
        if (!f.invalid) {
            // The range must reach the upper sideband plus a tenth of the pole pass frequency, and
            // at least twice the line frequency. At 50 Hz with a pole pass of 2 Hz that is
            // max(52.2, 100), so 100 Hz; with a pole pass of 96 Hz it is 155.6, so 200 Hz.
            const double upper = zoom ? fL + f.polePass + 0.1 * f.polePass : 0.0;
            x = std::max(upper, 2.0 * fL);
        }
        const float* range =
            std::find_if(std::begin(kRanges), std::end(kRanges), [x](float r) { return r >= x; });
        if (range != std::end(kRanges))
            overallSpectrum->range = *range;
        const double r = overallSpectrum->range;
        // Uses the range just chosen: 100 Hz at 0.125 Hz needs 800 lines. If no entry is fine
        // enough, the previous line count stays.
        const int32_t* lines =
            std::find_if(std::begin(kLines), std::end(kLines),
                         [r, resolution](int32_t n) { return r / n <= resolution; });
        if (lines != std::end(kLines))
            overallSpectrum->lines = *lines;
    }
    // Comes after the new range and lines are in the definition, so the record state is reset
    // against them.
    overall->ResetRecordState();

    f.overallViewFrom = 0.0;
    f.overallViewTo = overallSpectrum != nullptr ? overallSpectrum->range : 0.0;
    // The first phase's range stands for all three; this method does not change the phase ranges.
    const SpectrumSettings* phase1 = spectrum_of(sub_[1].Get());
    f.rotorBarViewFrom = 0.0;
    f.rotorBarViewTo = phase1 != nullptr ? phase1->range : 0.0;
    f.harmonicsViewEnd = f.rotorBarViewTo;

    for (int32_t k = 1; k <= 3; ++k) {
        DataBuffer* phase = sub_[k].Get();
        MarkGroup& rotor = phase->GetMarks()[kMarksRotorBar];
        // Groups are emptied before the test because the set-up runs again for each record;
        // otherwise marks of the previous one would remain.
        rotor.Clear();
        // Rotor-bar marks need rotation and a bar count but no slip, so they also appear when the
        // sidebands are dropped.
        if (!f.invalid && v > 0.0 && bars != 0) {
            rotor.Add(make_mark(f.rotorBar, 1.0, kMarkRotorBar, L"", 1));
            rotor.AddPair(make_mark(f.rotorBarMinus3Line, 1.0, kMarkRotorBarLower3, L"", 1),
                          make_mark(f.rotorBarPlus3Line, 1.0, kMarkRotorBarUpper3, L"", 1));
            rotor.AddPair(make_mark(f.rotorBarMinusLine, 1.0, kMarkRotorBarLower, L"", 1),
                          make_mark(f.rotorBarPlusLine, 1.0, kMarkRotorBarUpper, L"", 1));
            f.rotorBarViewFrom = f.rotorBar - 4.0 * fL;
            f.rotorBarViewTo = f.rotorBar + 4.0 * fL;
        }
        MarkGroup& harmonics = phase->GetMarks()[kMarksHarmonics];
        harmonics.Clear();
        if (!f.invalid) {
            const double width = phase->GetAbscissaStep();
            for (int32_t h = 1; h <= kHarmonics; ++h)
                harmonics.Add(make_mark(h * fL, width, kMarkHarmonic, fmt::format(L"{}*fL", h), 0));
            // With 15 harmonics of 50 Hz the view ends at 750 Hz.
            f.harmonicsViewEnd = kHarmonics * fL;
        }
    }

    auto& levels = overall->GetLevelLines();
    // Set ahead of the invalid check, so the level lines are there even without marks.
    levels.clear();
    levels[0] = {LevelLine{-50.0, 1}, LevelLine{-40.0, 2}};

    MarkGroup& lineMarks = overall->GetMarks()[kMarksOverall];
    lineMarks.Clear();
    if (f.invalid)
        return;
    // Half the pole pass frequency keeps the marks at fL and at its two sidebands from covering
    // each other.
    const double width = zoom ? f.polePass * 0.5 : 1.0;
    lineMarks.Add(make_mark(fL, width, kMarkLineFrequency, L"", 1));
    if (!zoom)
        return;
    lineMarks.AddPair(make_mark(f.lineMinusPolePass, width, kMarkPolePassLower, L"", 1),
                      make_mark(f.linePlusPolePass, width, kMarkPolePassUpper, L"", 1));
    f.overallViewFrom = fL - 5.0 * f.polePass;
    f.overallViewTo = fL + 5.0 * f.polePass;
    const DataCellTypeParam& params = overall->GetItemTypeParam();
    SampleWindow& view = overall->GetView();
    // The window takes over the new length and step before the range is set in Hz. With a pole
    // pass of 2 Hz around 50 Hz it shows 40 to 60 Hz.
    view.Reset(params.GetDataLength(), params.GetAbscissaStep(), params.GetAbscissaStart());
    view.SetRange(f.overallViewFrom, f.overallViewTo);
}

bool DataBufferMca::ExportToOld(DataBufferOld& old) {
    return export_bytes(old, result.data(), kResultSize);
}

bool DataBufferMca::ImportFromOld(const DataBufferOld& old) {
    return import_bytes(old, result.data(), kResultSize);
}

void DataBufferMca::ResetPayload() {
    result.fill(0);
    sub_[0]->ResetData();
    for (int32_t k = 0; k < 3; ++k) {
        sub_[1 + k]->ResetData();
        sub_[4 + k]->ResetData();
    }
}

int32_t DataBufferMca::WritePayload(Stream& stream) {
    return stream.Write(result.data(), kResultSize) ? kResultSize : 0;
}

bool DataBufferMca::ReadPayload(int32_t n) {
    const DataRecordIndexEntry* entry = index_.GetEntry(n);
    if (entry == nullptr)
        return false;
    const int32_t bytes = result_record_bytes(*entry, dataFile_, kResultSize);
    if (bytes < 0)
        return false;
    if (!dataFile_.Seek(static_cast<uint64_t>(entry->payloadOffset)))
        return true;
    // Zeroed first so that a shorter payload leaves zeros behind it: 40 bytes read leave the last
    // 16 at 0.
    result.fill(0);
    if (bytes > 0 && !dataFile_.Read(result.data(), bytes)) {
        // A failed read may have filled part of the record, so it is zeroed again.
        result.fill(0);
        return false;
    }
    SetupMarks(entry->header.Get<float>(DataRecordHeader::kOffsetSupplyFrequency),
               entry->header.GetSpeed());
    return true;
}

const Unit* DataBufferMca::GetUnit(int32_t which) const {
    // Compares addresses, not values: "no unit" is recognised only when the very object kUnitEmpty
    // is returned.
    const Unit& unit = mca_signal_unit(which);
    return &unit == &kUnitEmpty ? nullptr : &unit;
}

double DataBufferMca::GetAcquisitionTime() const {
    return sub_[0]->GetTypeParam().GetAcquisitionTime();
}

double DataBufferMca::GetDurationForAverages(int32_t mode) const {
    return sub_[0]->GetTypeParam().GetTotalTime(mode);
}

double DataBufferMca::GetAverageStepTime(int32_t mode) const {
    return sub_[0]->GetTypeParam().GetAverageStepTime(mode);
}

}  // namespace r6600
