// Holding a measurement definition against the table of allowed measurement settings.
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>

#include "core/meas_param_limits.h"
#include "core/param_violation.h"
#include "core/sampling_tables.h"
#include "params/data_cell_type_param.h"
#include "params/data_type.h"
#include "params/standard_ranges.h"

namespace r6600 {
namespace {

// An enumerated or differently signed field checked through a check of another integer type:
// checked on a copy, written back only when a correction changed it.
template <typename U, typename T, typename Check>
bool check_as(T* field, const T* def, Check check) {
    // A type without this setting hands in a null field, which counts as passed, so callers need
    // not ask first whether the member exists.
    if (field == nullptr)
        return true;
    U value = static_cast<U>(*field);
    // Without a default the field's own value is the fallback, so a check that falls back on it
    // leaves the field as it was.
    const U fallback = def != nullptr ? static_cast<U>(*def) : value;
    const bool ok = check(&value, &fallback);
    // The comparison is made in U, the type the check worked in. A field the check left alone is
    // not written at all, and the conversion back to T happens just for a changed value.
    if (value != static_cast<U>(*field))
        *field = static_cast<T>(value);
    return ok;
}

// Every check runs, in the order written (a braced list is evaluated left to right, unlike
// the operands of &: a correction may depend on one made before it), and the answer is
// whether all passed.
bool all_pass(std::initializer_list<bool> results) {
    // The braced list is complete before this call, so the early stop of all_of skips no check,
    // only the reading of finished answers. An earlier result can be passed as the first element
    // to carry it along.
    return std::all_of(results.begin(), results.end(), [](bool ok) { return ok; });
}

// The checks of one definition: the definition, its type's defaults shaped like it (so the
// accessors of both find the same members), the context and the table.
struct Checker {
    // A reference, so corrections land directly in the caller's definition and a later check in
    // the same list reads the corrected value.
    DataCellTypeParam& p;
    DataCellTypeParam def;
    const ParamCheckContext& ctx;
    const MeasParamLimits& lim;
    // Read once at construction. A change of data type after that would not be noticed, so the
    // type has to be settled before a Checker is made.
    int32_t t;

    // def begins as a copy of the definition, so that it has the same type, and is then filled
    // with defaults. That also resets the switches which decide the members in use, such as full
    // or zoom spectrum, so these are copied back from p. Without this the accessors of def could
    // return null or another member than those of p.
    Checker(DataCellTypeParam& p_, const ParamCheckContext& ctx_, const MeasParamLimits& lim_)
        : p(p_), def(p_), ctx(ctx_), lim(lim_), t(p_.GetEffectiveType()) {
        def.LoadDefaultSettings();
        if (SpectrumSettings* s = def.GetSettings<SpectrumSettings>()) {
            s->fullSpectrum = p.GetSettings<SpectrumSettings>()->fullSpectrum;
            s->zoomSpectrum = p.GetSettings<SpectrumSettings>()->zoomSpectrum;
        }
        if (OrderSpectrumSettings* s = def.GetSettings<OrderSpectrumSettings>())
            s->fullSpectrum = p.GetSettings<OrderSpectrumSettings>()->fullSpectrum;
        if (McsaSettings* s = def.GetSettings<McsaSettings>())
            s->threePhase = p.GetSettings<McsaSettings>()->threePhase;
    }

    bool Detect() {
        return check_as<uint32_t>(
            p.GetDetectTypePtr(), def.GetDetectTypePtr(),
            [&](uint32_t* v, const uint32_t* d) { return lim.CheckDetect(v, ctx, d); });
    }
    // The field pointers come straight from the accessors, for the value and its default alike.
    // The same pattern serves the other wrappers here: the check may write through the first
    // pointer, while the second supplies the default.
    bool Fmin() {
        return lim.CheckFmin(t, p.GetLowerFrequencyPtr(), ctx, def.GetLowerFrequencyPtr());
    }
    // withFs also hands over the sampling setting. Run asks for it for the types that have Fs() in
    // their list, and the spectrum kinds pass null instead.
    bool Fmax(bool highRange, bool withFs) {
        return lim.CheckFmax(t, p.GetFrequencyRangePtr(), ctx, def.GetFrequencyRangePtr(),
                             highRange, withFs ? p.GetFsSettingPtr() : nullptr);
    }
    // Compares the two band edges with each other. It belongs after Fmin() and Fmax(), which judge
    // each edge alone, so that it sees their corrections.
    bool Band() {
        return lim.CheckFminBelowFmax(t, kParamIdFmin, kParamIdFmax, p.GetLowerFrequencyPtr(),
                                      p.GetFrequencyRangePtr(), ctx, def.GetLowerFrequencyPtr(),
                                      def.GetFrequencyRangePtr());
    }
    // Takes the upper frequency along with the sampling setting, so it follows Fmax() and Band()
    // in the lists: a range corrected there is the one the sampling is held against.
    bool Fs() {
        return lim.CheckSamplingFreq(t, p.GetFsSettingPtr(), p.GetFrequencyRangePtr(), ctx,
                                     def.GetFsSettingPtr());
    }
    bool Ch1() {
        return lim.CheckChannels(t, p.GetFirstChannelPtr(), nullptr, ctx, def.GetFirstChannelPtr(),
                                 nullptr);
    }
    bool Ch12() {
        return lim.CheckChannels(t, p.GetFirstChannelPtr(), p.GetSecondChannelPtr(), ctx,
                                 def.GetFirstChannelPtr(), def.GetSecondChannelPtr());
    }
    // A type without the revolution flag is checked as if the flag were off.
    bool Samples() {
        const bool* rev = p.GetRevolutionFlagPtr();
        return lim.CheckSamples(t, p.GetSampleCountPtr(), ctx, def.GetSampleCountPtr(),
                                rev != nullptr && *rev);
    }
    // The unit has no default to hand over, and a type without a unit passes before the table is
    // asked.
    bool UnitOk() { return p.GetUnitPtr() == nullptr || lim.CheckUnit(t, p.GetUnitPtr(), ctx); }
    bool Lines() { return lim.CheckLines(t, p.GetLinesPtr(), ctx, def.GetLinesPtr()); }
    bool Overlap() { return lim.CheckOverlap(t, p.GetOverlapPtr(), ctx, def.GetOverlapPtr()); }
    // The block length of the lines and the rate of the frequency range.
    int32_t BlockLength() const {
        const int32_t* lines = p.GetLinesPtr();
        int32_t samples = 0;
        if (lines != nullptr)
            round_lines(*lines, nullptr, &samples);
        // Stays 0 for a type without lines. Lines() runs before the window checks that use this
        // length, so the block belongs to the corrected number of lines.
        return samples;
    }
    float Rate() const {
        const float* range = p.GetFrequencyRangePtr();
        // 0 stands for a type that has no frequency range. The value is read anew at each call, so
        // it follows a range corrected earlier in the list.
        return range != nullptr ? static_cast<float>(sample_rate_for_range(*range)) : 0.0f;
    }
    bool Window() { return lim.CheckWindow(ctx, p.GetWindowPtr(), BlockLength(), Rate()); }
    bool Window2() { return lim.CheckWindow2(ctx, p.GetSecondWindowPtr(), BlockLength(), Rate()); }
    // The resolution is checked as a signed number, unlike the detection type, which goes through
    // an unsigned copy.
    bool Resolution() {
        return check_as<int32_t>(
            p.GetResolutionPtr(), def.GetResolutionPtr(),
            [&](int32_t* v, const int32_t* d) { return lim.CheckResolution(t, v, ctx, d); });
    }
    bool Frequency() {
        return lim.CheckFrequency(t, p.GetFixedFrequencyPtr(), ctx, def.GetFixedFrequencyPtr());
    }
    bool SpeedOrder() { return lim.CheckOrder(p.GetSpeedOrderPtr(), ctx, def.GetSpeedOrderPtr()); }

    // The checks of the kinds with settings of their own, each run whole.
    bool Spectrum();
    bool FrequencyResponse();
    bool Envelope();
    bool EnvelopeSpectrumBand();
    bool Tevra();
    bool PhaseShift();
    bool Recording();
    bool OrderSpectrum();
    bool MotorCurrent();

    // The checks of the effective type, all run; nullopt for a type the table does not know.
    std::optional<bool> Run();
};

// Handles three shapes of spectrum: ordinary, full and zoom. The channel, lines, overlap, unit and
// first window are common to them, and the frequency settings differ.
bool Checker::Spectrum() {
    bool ok = all_pass({Ch1(), Lines(), Overlap(), UnitOk(), Window()});
    const bool full = p.GetSettings<SpectrumSettings>()->fullSpectrum;
    // The second window is checked for a full spectrum alone, with the earlier answer carried in
    // as the first element.
    if (full)
        ok = all_pass({ok, Window2()});
    // A full spectrum wins over zoom. With both switches on, the condition is true and the band
    // edges are checked; with zoom on and full off, it is false and the code goes on to the centre
    // frequency and zoom range.
    if (!p.GetSettings<SpectrumSettings>()->zoomSpectrum || full)
        return all_pass({ok, Fmin(), Fmax(true, false), Band()});
    SpectrumSettings* s = p.GetSettings<SpectrumSettings>();
    const SpectrumSettings* d = def.GetSettings<SpectrumSettings>();
    return all_pass({ok, lim.CheckCenterFreq(&s->centerFreq, ctx, &d->centerFreq),
                     lim.CheckZoomRange(&s->range, ctx, &d->range)});
}

// The windows come last because they take their block length from the lines and their rate from
// the frequency range, both of which the first list may have corrected.
bool Checker::FrequencyResponse() {
    bool ok = all_pass({Fmax(false, false), Ch12(), Lines(), Overlap()});
    FrespSettings* s = p.GetSettings<FrespSettings>();
    const FrespSettings* d = def.GetSettings<FrespSettings>();
    ok = all_pass({ok, check_as<uint32_t>(&s->frespResult, &d->frespResult,
                                          [&](uint32_t* v, const uint32_t* dv) {
                                              return lim.CheckFrespResultType(v, ctx, dv);
                                          })});
    return all_pass({ok, Window(), Window2()});
}

// The envelope band, then the overall value's and time signal's sample count or the
// spectrum's own band and block.
bool Checker::Envelope() {
    // Of the three envelope types, the wideband value is the one whose detection type is checked.
    // The others start from true, which does not influence the combined answer.
    bool ok = t == DataTypeDemodWideband ? Detect() : true;
    // Each edge of the envelope band is checked alone first, then the two against each other.
    ok = all_pass(
        {ok, lim.CheckDemodFmin(t, p.GetEnvelopeHighpassPtr(), ctx, def.GetEnvelopeHighpassPtr()),
         lim.CheckDemodFmax(t, p.GetEnvelopeRangePtr(), ctx, def.GetEnvelopeRangePtr()),
         lim.CheckFminBelowFmax(t, kParamIdDemodFmin, kParamIdDemodFmax, p.GetEnvelopeHighpassPtr(),
                                p.GetEnvelopeRangePtr(), ctx, def.GetEnvelopeHighpassPtr(),
                                def.GetEnvelopeRangePtr())});
    // The wideband value and the time signal are finished after their sample count. The spectrum
    // goes on to a second band, with lines, window and overlap in place of samples.
    if (t != DataTypeDemodSpec)
        return all_pass({ok, Ch1(), Samples(), UnitOk()});
    // Must follow the envelope band's checks, since it compares the spectrum range with the
    // envelope's upper edge as it stands after correction.
    ok = all_pass({ok, EnvelopeSpectrumBand()});
    return all_pass({ok, Ch1(), Lines(), UnitOk(), Window(), Overlap()});
}

// The band of the envelope spectrum, which must fit inside the envelope band.
bool Checker::EnvelopeSpectrumBand() {
    float* lo = p.GetEnvelopeSpectrumLowerFrequencyPtr();
    float* range = p.GetEnvelopeSpectrumRangePtr();
    bool ok =
        all_pass({lim.CheckDemodSpecFmin(t, lo, ctx, def.GetEnvelopeSpectrumLowerFrequencyPtr()),
                  lim.CheckDemodRange(t, range, ctx, def.GetEnvelopeSpectrumRangePtr()),
                  lim.CheckFminBelowFmax(t, kParamIdDemodSpecFmin, kParamIdDemodRange, lo, range,
                                         ctx, def.GetEnvelopeSpectrumLowerFrequencyPtr(),
                                         def.GetEnvelopeSpectrumRangePtr())});
    // Both pointers are used without a null test, because Envelope() calls this for the envelope
    // spectrum type alone, which has these members.
    float* env = p.GetEnvelopeRangePtr();
    // Equality is allowed: an envelope edge of 1600 with a spectrum range of 1600 fits, while 1000
    // with 1600 does not.
    if (*env >= *range)
        return ok;
    // Correcting replaces both values by a pair that satisfies the comparison, 25600 against 1600,
    // whatever stood there before. The misfit then does not count as a failure: ok keeps the
    // answer of the checks above.
    if (ctx.fix) {
        *env = 25600.0f;
        *range = 1600.0f;
        return ok;
    }
    // The violation names both parameters, as the fault lies in their relation. The answer is
    // false even when no list was given to collect it.
    if (ctx.violations != nullptr)
        ctx.violations->push_back(
            ParamViolation{ViolationAtLeastSecond, kParamIdDemodFmax, kParamIdDemodRange, nullptr});
    return false;
}

// The velocity and the acceleration part each have a lower frequency and a limits multiplier,
// checked independently, so one failing does not keep the others from being reported.
bool Checker::Tevra() {
    TevraSettings* s = p.GetSettings<TevraSettings>();
    const TevraSettings* d = def.GetSettings<TevraSettings>();
    return all_pass(
        {Ch1(), lim.CheckVelFmin(t, &s->velFmin, ctx, &d->velFmin),
         lim.CheckVelLimitsMultiplier(t, &s->velLimitsMultiplier, ctx, &d->velLimitsMultiplier),
         lim.CheckAccFmin(t, &s->accFmin, ctx, &d->accFmin),
         lim.CheckAccLimitsMultiplier(t, &s->accLimitsMultiplier, ctx, &d->accLimitsMultiplier)});
}

bool Checker::PhaseShift() {
    bool ok = all_pass({Ch12(), Frequency()});
    PhaseShiftSettings* s = p.GetSettings<PhaseShiftSettings>();
    const PhaseShiftSettings* d = def.GetSettings<PhaseShiftSettings>();
    // The order is checked just while the frequency is the larger number: frequency 50 with order
    // 1 checks it, frequency 0 with order 1 leaves it alone.
    if (s->frequency > s->order)
        ok = all_pass({ok, lim.CheckOrder(&s->order, ctx, &d->order)});
    return all_pass({ok, Resolution()});
}

bool Checker::Recording() {
    RecordingSettings* s = p.GetSettings<RecordingSettings>();
    // Without a recording sub-record there is nothing to hold against limits, and the definition
    // passes.
    if (s == nullptr)
        return true;
    // A pretrigger longer than the recording has nothing to precede.
    const float limit =
        s->trigger.length > 0.0f ? s->trigger.length : std::numeric_limits<float>::max();
    // A length of 30 gives the pretrigger a limit of 30. A length of 0 gives the largest float, so
    // an unset length does not bound it.
    return all_pass({s->source.ValidateRate(ctx), s->trigger.Validate(ctx, limit)});
}

// Orders and lines are each checked alone before they are compared with each other, so the
// comparison works on corrected values. The window check is called directly with a block length of
// 0 instead of through Window(), which would derive the length from the lines.
bool Checker::OrderSpectrum() {
    OrderSpectrumSettings* s = p.GetSettings<OrderSpectrumSettings>();
    const OrderSpectrumSettings* d = def.GetSettings<OrderSpectrumSettings>();
    return all_pass({Fmax(false, false), Ch1(), UnitOk(), Lines(),
                     lim.CheckOrders(&s->numOrders, ctx, &d->numOrders),
                     lim.CheckOrdersVsLines(t, kParamIdOrders, kParamIdLines, &s->numOrders,
                                            &s->lines, ctx, &d->numOrders, &d->lines),
                     lim.CheckWindow(ctx, &s->window, 0, Rate())});
}

bool Checker::MotorCurrent() {
    McsaSettings* s = p.GetSettings<McsaSettings>();
    const McsaSettings* d = def.GetSettings<McsaSettings>();
    // Three-phase measurements have their three channels checked in one call, without defaults. A
    // single-phase one uses the ordinary single-channel check.
    const bool channels =
        s->threePhase ? lim.CheckMcsaChannels(t, &s->channel, &s->channel2, &s->channel3, ctx)
                      : Ch1();
    // The values are checked in place so that a correction really makes the definition
    // measurable (0 pole pairs would divide by zero in the set-up).
    return all_pass({channels, lim.CheckPoles(t, &s->word1, ctx, &d->word1),
                     lim.CheckRotorBars(t, &s->word2, ctx, &d->word2),
                     lim.CheckLineFreq(t, &s->value1, ctx, &d->value1),
                     lim.CheckSpeedFreq(t, &s->value2, ctx, &d->value2)});
}

// Each case fixes the order of its checks. The three answers must be kept apart by the caller:
// true and false are verdicts on the values, while an empty result says that the type itself has
// no checks.
std::optional<bool> Checker::Run() {
    switch (t) {
        case DataTypeWideband:
            return all_pass(
                {Detect(), Fmin(), Fmax(true, true), Band(), Fs(), Ch1(), Samples(), UnitOk()});
        case DataTypeTime:
            return all_pass({Fmin(), Fmax(true, true), Band(), Fs(), Ch1(), Samples(), UnitOk()});
        case DataTypeOrbit:
        case DataTypeSmax:
        case DataTypeComplexSmax:
            return all_pass({Fmin(), Fmax(false, true), Band(), Fs(), Ch12(), Samples(), UnitOk()});
        case DataTypeSpec:
            return Spectrum();
        case DataTypeSpec2:
        case DataTypeCepstrum:
            // Both types share one list; only the channel check differs, a pair for DataTypeSpec2
            // and a single channel for the cepstrum.
            return all_pass({Fmin(), Fmax(false, false), Band(),
                             (t == DataTypeSpec2 ? Ch12() : Ch1()), Lines(), Overlap(), UnitOk(),
                             Window()});
        case DataTypeSpeed:
        case DataTypeDc:
        case DataTypeOctaveSpectrum:
        case DataTypeSoundLevel:
        case DataTypeEqSoundLevel:
            return all_pass({Ch1(), UnitOk()});
        case DataTypeQvmxTime:
        case DataTypeQvmx2:
            return all_pass(
                {lim.CheckQvmxFmin(t, p.GetQvmxLowerBandPtr(), ctx, def.GetQvmxLowerBandPtr()),
                 lim.CheckQvmxSampling(t, p.GetQvmxFsPtr(), ctx, def.GetQvmxFsPtr()),
                 (t == DataTypeQvmxTime ? Ch1() : Ch12()), Samples(), UnitOk()});
        case DataTypeOrders:
            return all_pass({Ch1(), UnitOk(), Resolution()});
        case DataTypeAps:
            return all_pass({Ch1(), UnitOk(), SpeedOrder(), Resolution(), Frequency()});
        case DataTypeFresp:
            return FrequencyResponse();
        case DataTypeDemodWideband:
        case DataTypeDemodSpec:
        case DataTypeDemodTime:
            return Envelope();
        case DataTypeCenterLine:
            return all_pass({Ch12(), UnitOk()});
        case DataTypeBinaryInput:
            return Ch1();
        case DataTypeTevra:
            return Tevra();
        case DataTypePhaseShift:
            return PhaseShift();
        case DataTypeRecord:
            return Recording();
        // These types have no values to check but must be listed. Left to the default case they
        // would be refused, or replaced by an empty definition when correcting.
        case DataTypeUltrasound:
        case DataTypeIRCamera:
        case DataTypeImage:
        case DataTypeQvmxDemodTime:
        case DataTypeQvmxSpec:
        case DataTypeQvmxDemodSpec:
        case DataTypeQvmxWideband:
        case DataTypeQvmxDemodWideband:
            return true;
        case DataTypeFilteredOrbit:
            // Each channel is checked as a single one, so CheckChannels does not see the two as a
            // pair here.
            return all_pass({Ch1(),
                             lim.CheckChannels(t, p.GetSecondChannelPtr(), nullptr, ctx,
                                               def.GetSecondChannelPtr(), nullptr),
                             UnitOk()});
        case DataTypeOrderSpectrum:
            return OrderSpectrum();
        case DataTypeMcsa:
            return MotorCurrent();
        // A new data type ends here until it gets a case of its own.
        default:
            return std::nullopt;
    }
}

}  // namespace

// With ctx->fix set, corrections are written into this definition; otherwise problems are added to
// the violations list if there is one. The order matters: the wrapper's inner type is settled
// first, then the shape of the settings, and then the single values.
bool DataCellTypeParam::CheckLimits(const ParamCheckContext* ctx, const MeasParamLimits* limits) {
    // A value entered by hand passes before the context and table are looked at, so both may be
    // null for it.
    if (IsExternalValue())
        return true;
    if (ctx == nullptr)
        return false;
    // Without a table nothing can be corrected either, so this is reported in both modes.
    if (limits == nullptr) {
        if (ctx->violations != nullptr)
            ctx->violations->push_back(ParamViolation{ViolationNoLimits, 0, 0, nullptr});
        return false;
    }
    bool result = true;
    if (is_wrapper_type(type)) {
        const bool density = type == DataTypeDensity;
        if (!(density ? is_density_inner_type(innerType) : is_minmax_inner_type(innerType))) {
            if (ctx->fix) {
                // The false argument makes this change the inner type and keep the wrapper. A
                // density falls back to a wideband value, a min/max to a spectrum.
                SetDataType(density ? DataTypeWideband : DataTypeSpec, ctx->unitSystem, false);
            } else if (ctx->violations != nullptr) {
                ctx->violations->push_back(
                    ParamViolation{ViolationNotAllowed, kParamIdDataSubtype, 0, nullptr});
            }
            // An inner type that was not allowed gives false even after its replacement, and the
            // checks below still run on the new type.
            result = false;
        }
        // Static objects, because the checks take the default by address.
        static constexpr uint32_t kDefaultDuration = 3600;
        static constexpr uint32_t kDefaultBands = 5;
        // Bands belong to a density alone; the duration below is checked for both wrappers.
        if (density &&
            !limits->CheckBandsPerInterval(type, &wrapper.bandsPerInterval, *ctx, &kDefaultBands))
            result = false;
        if (!limits->CheckDuration(kParamIdDuration, &wrapper.duration, *ctx, &kDefaultDuration))
            result = false;
    }
    // A sub-record that is not the effective type's cannot be checked field by field.
    if (has_cell_settings(GetEffectiveType()) &&
        settings.index() != settings_index_for_type(GetEffectiveType()) &&
        GetEffectiveType() != DataTypeIrTemperature && GetEffectiveType() != DataTypeUltrasound) {
        // Settings of the wrong kind cannot be corrected value by value, so the whole definition,
        // wrapper included, is replaced by a default one. This returns true at once, whatever
        // result held, and the new definition is not checked here.
        if (ctx->fix) {
            *this = DataCellTypeParam{};
            return true;
        }
        if (ctx->violations != nullptr)
            ctx->violations->push_back(
                ParamViolation{ViolationNotAllowed, kParamIdDataType, 0, nullptr});
        return false;
    }
    // Made only now, since it copies the definition and notes the effective type: before the inner
    // type was settled, both would be out of date.
    Checker checker(*this, *ctx, *limits);
    const std::optional<bool> checked = checker.Run();
    // An unknown type is treated like mismatched settings: start over from a default definition
    // when correcting, otherwise report the data type.
    if (!checked) {
        if (ctx->fix) {
            *this = DataCellTypeParam{};
            return true;
        }
        if (ctx->violations != nullptr)
            ctx->violations->push_back(
                ParamViolation{ViolationNotAllowed, kParamIdDataType, 0, nullptr});
        return false;
    }
    // The wrapper's own answer and that of the measured type must both be good.
    return result && *checked;
}

}  // namespace r6600
