// The rows of each data type in the parameter list of a measurement definition, in dialog
// order. Each function appends the rows of one sub-record; a row whose condition fails at
// build time is left out and the rows after it keep their order.
#include <memory>

#include "params/data_cell_type_param_list.h"
#include "params/param_dst_alarm_levels.h"
#include "params/param_dst_center_freq.h"
#include "params/param_dst_data_type.h"
#include "params/param_dst_fs.h"
#include "params/param_dst_identification.h"
#include "params/param_dst_lower_edges.h"
#include "params/param_dst_octave.h"
#include "params/param_dst_orders.h"
#include "params/param_dst_resolution.h"
#include "params/param_dst_sampling.h"
#include "params/param_dst_trigger.h"
#include "params/param_dst_upper_edges.h"

namespace r6600::param_list_detail {

namespace {

// --- Shared rows --------------------------------------------------------------------------

std::shared_ptr<ParamDstHighpass> highpass(ListBuilder& b, float* value,
                                           std::shared_ptr<ParamDstUnit> unit) {
    // The new row is returned as well as added, because low-pass and range rows take it as their
    // lower edge. The unit pointer is a by-value parameter and is moved on, so the caller's own
    // copy stays usable after the call.
    return b.Add(std::make_shared<ParamDstHighpass>(
        value, b.cond.NumberFormat, b.cond.FrequencyScale, b.zeroAsNumber, std::move(unit)));
}

// Takes the same arguments as highpass but builds the envelope row class. The three high-pass
// helpers differ in that class alone, so a change to the shared arguments has to be made in all
// three.
std::shared_ptr<ParamDstHighpassEnv> highpass_env(ListBuilder& b, float* value,
                                                  std::shared_ptr<ParamDstUnit> unit) {
    return b.Add(std::make_shared<ParamDstHighpassEnv>(
        value, b.cond.NumberFormat, b.cond.FrequencyScale, b.zeroAsNumber, std::move(unit)));
}

std::shared_ptr<ParamDstHighpassQvmx> highpass_qvmx(ListBuilder& b, float* value,
                                                    std::shared_ptr<ParamDstUnit> unit) {
    return b.Add(std::make_shared<ParamDstHighpassQvmx>(
        value, b.cond.NumberFormat, b.cond.FrequencyScale, b.zeroAsNumber, std::move(unit)));
}

// lower is the high-pass row built just before, passed through its float base type. The address of
// b.upperEdgeFree is passed, not its value, so the row refers to the builder's own flag.
std::shared_ptr<ParamDstLowpass> lowpass(ListBuilder& b, float* value,
                                         std::shared_ptr<ParamDstTemplate<float>> lower) {
    return b.Add(std::make_shared<ParamDstLowpass>(value, b.cond.NumberFormat,
                                                   b.cond.FrequencyScale, b.zeroAsNumber,
                                                   std::move(lower), &b.upperEdgeFree));
}

// Unlike lowpass, this row also receives the builder's sample rate. The demodulation callers drop
// the returned row, since they add no sampling-rate row that would need it as an upper edge.
std::shared_ptr<ParamDstLowpassEnv> lowpass_env(ListBuilder& b, float* value,
                                                std::shared_ptr<ParamDstTemplate<float>> lower) {
    return b.Add(std::make_shared<ParamDstLowpassEnv>(
        value, b.cond.NumberFormat, b.cond.FrequencyScale, b.zeroAsNumber, std::move(lower),
        b.SampleRate(), &b.upperEdgeFree));
}

// upper is the low-pass row, so that row has to exist first. keepRate is false for the overall
// value and true for the time signal, the orbit and both Smax types.
std::shared_ptr<ParamDstFs> fs(ListBuilder& b, float* value, bool keepRate,
                               std::shared_ptr<ParamDstTemplate<float>> upper) {
    return b.Add(std::make_shared<ParamDstFs>(value, b.cond.NumberFormat, b.cond.FrequencyScale,
                                              keepRate, std::move(upper)));
}

std::shared_ptr<ParamDstTrigControl> trig_control(ListBuilder& b, bool* value) {
    return b.Add(std::make_shared<ParamDstTrigControl>(value, b.feature));
}

// The default null trigger is for types without a trigger row, such as the demodulation and Qvmx
// ones. Types that have the row pass it in, which means trig_control must be called before this.
void num_samples(ListBuilder& b, int32_t* value,
                 std::shared_ptr<ParamDstTemplate<bool>> trigger = nullptr) {
    b.Add(std::make_shared<ParamDstNumSamples>(value, b.SampleCount(), std::move(trigger)));
}

// The time signal and the orbit pass their trigger row here. The overall value and Smax have a
// trigger row too but link it to the sample count alone, so a call without the argument does not
// mean the type lacks a trigger.
void num_avg(ListBuilder& b, uint32_t* value,
             std::shared_ptr<ParamDstTrigControl> trigger = nullptr) {
    b.Add(std::make_shared<ParamDstNumAvg>(value, b.TotalTime(), std::move(trigger)));
}

void stat_avg(ListBuilder& b, StatAveragingTypes* value) {
    b.Add(std::make_shared<ParamDstStatAvg>(value));
}

// The row gets the address of b.exponential, the same builder flag that the extended averaging row
// of the spectrum is given. Both kinds of averaging row thus work on one shared flag.
void spec_avg(ListBuilder& b, SpecAveragingTypes* value) {
    b.Add(std::make_shared<ParamDstSpecAvg>(value, &b.exponential));
}

void window(ListBuilder& b, TimeWindow* value) {
    b.Add(std::make_shared<ParamDstWindow>(value, b.cond.NumberFormat, b.AcquisitionTime()));
}

std::shared_ptr<ParamDstLines> lines(ListBuilder& b, int32_t* value) {
    return b.Add(std::make_shared<ParamDstLines>(value, b.Lines(), nullptr));
}

void overlap(ListBuilder& b, uint8_t* value) {
    b.Add(std::make_shared<ParamDstOverlap>(value, b.OverlapEnabled()));
}

void detect(ListBuilder& b, DetectTypes* value) {
    b.Add(std::make_shared<ParamDstDetectType>(value));
}

// --- Time signals and values ----------------------------------------------------------------

void overall(ListBuilder& b, OverallSettings& s) {
    // The rows form a chain: the unit goes into the high-pass, the high-pass into the low-pass and
    // the low-pass into the sampling rate. Each link needs the pointer from the step before, so
    // these calls cannot be reordered without breaking the links as well as the dialog order.
    b.Channel(&s.channel, InputKind::Ac, RoleSingle);
    auto unit = b.Add(b.UnitOfFirstChannel(&s.unit));
    detect(b, &s.detectType);
    auto low = highpass(b, &s.highpass, unit);
    auto high = lowpass(b, &s.lowpass, low);
    fs(b, &s.fs, false, high);
    auto trigger = trig_control(b, &s.trigControl);
    num_samples(b, &s.numSamples, trigger);
    stat_avg(b, &s.statAvg);
    num_avg(b, &s.numAvg);
}

// Same chain of edges as the overall value, but with no detection or statistical averaging row and
// with keepRate set. The trigger row is linked to both the sample count and the number of
// averages.
void time_signal(ListBuilder& b, TimeSettings& s) {
    b.Channel(&s.channel, InputKind::Ac, RoleSingle);
    auto unit = b.Add(b.UnitOfFirstChannel(&s.unit));
    auto low = highpass(b, &s.highpass, unit);
    auto high = lowpass(b, &s.lowpass, low);
    fs(b, &s.fs, true, high);
    auto trigger = trig_control(b, &s.trigControl);
    num_samples(b, &s.numSamples, trigger);
    num_avg(b, &s.numAvg, trigger);
}

// The row of the first channel is handed to the second one, so it must be created first. The unit
// row is derived from both channels, while the filter, rate and trigger rows exist once and apply
// to the pair.
void orbit(ListBuilder& b, OrbitSettings& s) {
    auto first = b.Channel(&s.channel, InputKind::Ac, RoleFirst);
    b.Channel(&s.channel2, InputKind::Ac, RoleSecond, first);
    auto unit = b.Add(b.UnitOfBothChannels(&s.unit));
    auto low = highpass(b, &s.highpass, unit);
    auto high = lowpass(b, &s.lowpass, low);
    fs(b, &s.fs, true, high);
    auto trigger = trig_control(b, &s.trigControl);
    num_samples(b, &s.numSamples, trigger);
    num_avg(b, &s.numAvg, trigger);
}

// No sensor unit is looked up here: the list of source units is empty and the speed unit of the
// conditions is passed instead.
void speed(ListBuilder& b, SpeedSettings& s) {
    b.Channel(&s.channel, InputKind::Speed, RoleSingle);
    b.Add(b.MakeUnit(&s.unit, UnitContextSpeed, {}, false, false, b.cond.SpeedUnit));
    stat_avg(b, &s.statAvg);
    num_avg(b, &s.numAvg);
}

// Turns a sensor unit that may be missing into a list MakeUnit can take. Null gives an empty list
// and anything else a list of one, so the result never holds a null pointer. The list stores
// pointers and does not own the units.
std::vector<const Unit*> units_of(const Unit* u) {
    if (u == nullptr)
        return {};
    return {u};
}

// The envelope types ask for their unit in the envelope context, with the unit of the channel's
// sensor as source and the g acceleration constant as last argument. There is no sampling-rate or
// trigger row, so the sample count is added without a link.
void demod_overall(ListBuilder& b, DemodOverallSettings& s) {
    b.Channel(&s.channel, InputKind::Ac, RoleSingle);
    auto unit = b.Add(b.MakeUnit(&s.unit, UnitContextEnvelope, units_of(b.AcSensorUnit(s.channel)),
                                 false, false, kUnitGAcceleration));
    detect(b, &s.detectType);
    auto low = highpass_env(b, &s.highpassEnv, unit);
    lowpass_env(b, &s.lowpassEnv, low);
    num_samples(b, &s.numSamples);
    stat_avg(b, &s.statAvg);
    num_avg(b, &s.numAvg);
}

// The rows of demod_overall without detection and averaging. The unit and the two envelope edges
// are built with the same arguments in both, so keep them in step when one changes.
void demod_time(ListBuilder& b, DemodTimeSettings& s) {
    b.Channel(&s.channel, InputKind::Ac, RoleSingle);
    auto unit = b.Add(b.MakeUnit(&s.unit, UnitContextEnvelope, units_of(b.AcSensorUnit(s.channel)),
                                 false, false, kUnitGAcceleration));
    auto low = highpass_env(b, &s.highpassEnv, unit);
    lowpass_env(b, &s.lowpassEnv, low);
    num_samples(b, &s.numSamples);
}

// Uses the DC sensor unit of the channel, not the AC one that the vibration types read. With no
// filter row to link to, the returned unit row is dropped.
void dc(ListBuilder& b, DcSettings& s) {
    b.Channel(&s.channel, InputKind::Dc, RoleSingle);
    b.Add(b.MakeUnit(&s.unit, UnitContextDc, units_of(b.DcSensorUnit(s.channel)), false, false,
                     kUnitMillivolt));
    stat_avg(b, &s.statAvg);
    num_avg(b, &s.numAvg);
}

// Both channels are DC inputs, and the second row is linked to the first as in the orbit.
void center_line(ListBuilder& b, CenterLineSettings& s) {
    auto first = b.Channel(&s.channel, InputKind::Dc, RoleFirst);
    b.Channel(&s.channel2, InputKind::Dc, RoleSecond, first);
    // Collects zero, one or two source units, first channel first. If only the second channel has
    // a sensor unit, the list holds that one alone, so a position in the list does not tell the
    // channel. Equal units are not merged: two channels with the same unit give two entries.
    std::vector<const Unit*> sources = units_of(b.DcSensorUnit(s.channel));
    if (const Unit* u = b.DcSensorUnit(s.channel2))
        sources.push_back(u);
    b.Add(b.MakeUnit(&s.unit, UnitContextDynamic, std::move(sources), false, false,
                     b.DisplacementDefault()));
    num_avg(b, &s.numAvg);
}

// Serves two data types that share one record; complex changes nothing but the averaging row. Both
// branches take the address of s.statAvg, which compiles only while the two averaging type names
// stand for the same type. Giving them distinct types would need a second field or a conversion
// here.
void smax(ListBuilder& b, SmaxSettings& s, bool complex) {
    auto first = b.Channel(&s.channel, InputKind::Ac, RoleFirst);
    b.Channel(&s.channel2, InputKind::Ac, RoleSecond, first);
    auto unit = b.Add(b.UnitOfFirstChannel(&s.unit));
    auto low = highpass(b, &s.highpass, unit);
    auto high = lowpass(b, &s.lowpass, low);
    fs(b, &s.fs, true, high);
    auto trigger = trig_control(b, &s.trigControl);
    num_samples(b, &s.numSamples, trigger);
    // The complex Smax keeps its spectral averaging mode in the same field.
    if (complex)
        spec_avg(b, &s.statAvg);
    else
        stat_avg(b, &s.statAvg);
    num_avg(b, &s.numAvg);
}

void binary_input(ListBuilder& b, BinaryInputSettings& s) {
    b.Channel(&s.channel, InputKind::Binary, RoleSingle);
}

// --- Spectral and Qvmx types ------------------------------------------------------------

void spectrum(ListBuilder& b, SpectrumSettings& s) {
    // Evaluated once: the rows below must not change their shape halfway.
    const bool full = s.fullSpectrum;
    // Read through IsZoomActive and not from s.zoomSpectrum directly, so the shape of the list
    // follows the settings' own rule for when zoom counts.
    const bool zoom = s.IsZoomActive();
    if (full) {
        // Each window row follows the channel it belongs to, which gives channel, window, second
        // channel, second window. Adding both channels first would separate the windows from their
        // inputs in the dialog.
        auto first = b.Channel(&s.channel, InputKind::Ac, RoleFirst);
        window(b, &s.window);
        b.Channel(&s.channel2, InputKind::Ac, RoleSecond, first);
        window(b, &s.window2);
    } else {
        b.Channel(&s.channel, InputKind::Ac, RoleSingle);
        window(b, &s.window);
    }
    auto unit = b.Add(b.UnitOfFirstChannel(&s.unit));
    // The switch for zoom is not offered while the full spectrum is on. With full set to false the
    // row appears whether or not zoom is active, so zoom can be switched on as well as off.
    if (!full)
        b.Add(std::make_shared<ParamDstZoomSpectrum>(&s.zoomSpectrum, &b.feature));
    // Stays null when zoom is active, because the centre frequency row then takes the place of the
    // high-pass row. The range row below is built in both cases and has to accept a missing lower
    // edge.
    std::shared_ptr<ParamDstHighpass> low;
    if (zoom) {
        // The lambda captures the address of the definition, so the zoom centre is computed at
        // each call from the settings as they stand then, not from those at build time. The
        // definition has to outlive every call of the function.
        const DataCellTypeParam* d = &b.def;
        b.Add(std::make_shared<ParamDstCenterFreq>(&s.centerFreq, b.cond.NumberFormat,
                                                   b.cond.FrequencyScale,
                                                   [d] { return d->GetZoomCentre(); }));
    } else {
        low = highpass(b, &s.highpass, unit);
    }
    b.Add(std::make_shared<ParamDstRangeTolerateUser>(
        &s.range, b.cond.NumberFormat, b.cond.FrequencyScale, b.zeroAsNumber, low, b.SampleRate()));
    lines(b, &s.lines);
    // This extended row has its own field, specAvgEx, and replaces the spec_avg helper used by the
    // other spectral types. It is still given the shared b.exponential flag.
    b.Add(std::make_shared<ParamDstSpecAvgEx>(&s.specAvgEx, &b.exponential));
    num_avg(b, &s.numAvg);
    overlap(b, &s.overlap);
    // This row is bound to the field that full was read from at the top. Switching it does not
    // rearrange rows already added; this function has to run again for the second channel and its
    // window to appear or vanish.
    b.Add(std::make_shared<ParamDstFullSpectrum>(&s.fullSpectrum, &b.feature));
}

void fresp(ListBuilder& b, FrespSettings& s) {
    // The windows belong to the channels here: a fixed pair has fixed windows.
    if (!b.cond.ChannelsFixed) {
        auto input = b.Channel(&s.channel, InputKind::Ac, RoleInput);
        window(b, &s.window);
        b.Channel(&s.channel2, InputKind::Ac, RoleOutput, input);
        window(b, &s.window2);
    }
    // From here on the rows do not depend on ChannelsFixed. With fixed channels the list begins
    // with this row and holds neither channels nor windows.
    b.Add(std::make_shared<ParamDstFrespResult>(&s.frespResult));
    // Null is passed as the lower edge because this type has no high-pass row. The sample rate is
    // still supplied, as for the range of the cepstrum.
    b.Add(std::make_shared<ParamDstRange>(&s.range, b.cond.NumberFormat, b.cond.FrequencyScale,
                                          b.zeroAsNumber, nullptr, b.SampleRate()));
    lines(b, &s.lines);
    num_avg(b, &s.numAvg);
    overlap(b, &s.overlap);
}

// Combines the envelope filter rows of the demodulation types with the window, lines and overlap
// of a spectrum. The range row is not linked to the envelope high-pass: low goes to the envelope
// low-pass alone, since that filter and the displayed range are separate bands.
void demod_spectrum(ListBuilder& b, DemodSpectrumSettings& s) {
    b.Channel(&s.channel, InputKind::Ac, RoleSingle);
    window(b, &s.window);
    auto unit = b.Add(b.MakeUnit(&s.unit, UnitContextEnvelope, units_of(b.AcSensorUnit(s.channel)),
                                 false, false, kUnitGAcceleration));
    auto low = highpass_env(b, &s.highpassEnv, unit);
    lowpass_env(b, &s.lowpassEnv, low);
    b.Add(std::make_shared<ParamDstRangeEnv>(&s.range, b.cond.NumberFormat, b.cond.FrequencyScale,
                                             b.zeroAsNumber, nullptr));
    lines(b, &s.lines);
    spec_avg(b, &s.specAvg);
    num_avg(b, &s.numAvg);
    overlap(b, &s.overlap);
}

// There is no low-pass row; the range is the upper limit and takes the high-pass row directly as
// its lower edge.
void cepstrum(ListBuilder& b, CepstrumSettings& s) {
    b.Channel(&s.channel, InputKind::Ac, RoleSingle);
    window(b, &s.window);
    auto unit = b.Add(b.UnitOfFirstChannel(&s.unit));
    auto low = highpass(b, &s.highpass, unit);
    b.Add(std::make_shared<ParamDstRange>(&s.range, b.cond.NumberFormat, b.cond.FrequencyScale,
                                          b.zeroAsNumber, low, b.SampleRate()));
    lines(b, &s.lines);
    num_avg(b, &s.numAvg);
    overlap(b, &s.overlap);
}

// The upper frequency an order spectrum's board still carries, for the hint of its band edge.
std::function<double()> board_limit(const ListBuilder& b) {
    const Conditions& cond = b.cond;
    // The board of the definition's first input; board 0 for one the instrument lacks.
    const int32_t board = b.def.GetBoard();
    // With two boards, GetBoard() returning 1 selects index 1, while -1 or 2 leaves the index at
    // 0. The sign is tested before the cast because a negative number would turn into a huge
    // unsigned one.
    std::size_t index = 0;
    if (board >= 0 && static_cast<std::size_t>(board) < cond.Boards.size())
        index = static_cast<std::size_t>(board);
    // Starts from the value of a default-constructed description, which remains when the board
    // list is empty or the chosen entry is null. The null test below is needed since index 0 is
    // used as a fallback without knowing that it is filled.
    double capability = BoardDescription{}.capability;
    if (index < cond.Boards.size() && cond.Boards[index] != nullptr)
        capability = cond.Boards[index]->capability;
    // The board figures are copied into locals for the lambda to hold by value, so they stay as
    // they were at build time. Only the definition is captured by address, which lets the limit
    // follow later changes to the order settings. The definition must outlive the returned
    // function.
    const int32_t a = cond.BoardLimitA;
    const int32_t b2 = cond.BoardLimitB;
    const DataCellTypeParam* d = &b.def;
    return [d, a, b2, capability] {
        // Without a divisor (default conditions) the board's own capability is the limit.
        if (a <= 0)
            return capability;
        // a is at least 1 here, so the cast keeps its value; a divisor of -1 would otherwise
        // become 4294967295. Both returns must yield double, because the lambda has no declared
        // return type and two different types would not compile.
        return d->GetOrderSpectrumLimit(capability, static_cast<uint32_t>(a), b2);
    };
}

// The full spectrum adds a second channel here too, but there is one window row in either shape,
// placed after the first channel.
void order_spectrum(ListBuilder& b, OrderSpectrumSettings& s) {
    const bool full = s.fullSpectrum;
    if (full) {
        auto first = b.Channel(&s.channel, InputKind::Ac, RoleFirst);
        window(b, &s.window);
        b.Channel(&s.channel2, InputKind::Ac, RoleSecond, first);
    } else {
        b.Channel(&s.channel, InputKind::Ac, RoleSingle);
        window(b, &s.window);
    }
    b.Add(b.UnitOfFirstChannel(&s.unit));
    // The limit is passed as a function and not as a number, so the hint can be worked out afresh
    // when the number of orders or lines has changed.
    b.Add(std::make_shared<ParamDstLowpassOrdSpec>(&s.lowpassOrdSpec, b.cond.NumberFormat,
                                                   b.cond.FrequencyScale, b.zeroAsNumber,
                                                   b.cond.OrderScale, board_limit(b)));
    // Kept in a variable because the row for the number of orders is linked to it. The lines row
    // must therefore come first.
    auto lineCount = b.Add(std::make_shared<ParamDstLinesOrdSpec>(&s.lines));
    // As with the zoom centre, the block size is asked from the definition at each call, so it
    // reflects the current settings and not those at build time.
    const DataCellTypeParam* d = &b.def;
    b.Add(std::make_shared<ParamDstNumOrders>(
        &s.numOrders, b.cond.NumberFormat, [d] { return d->GetOrderBlockSize(); }, lineCount));
    spec_avg(b, &s.specAvg);
    num_avg(b, &s.numAvg);
    b.Add(std::make_shared<ParamDstFullSpectrum>(&s.fullSpectrum, &b.feature));
}

// envelope selects the class of the high-pass row, while the value stays in the same field
// s.highpass. Plain and demodulated types can therefore share one record, and the caller alone
// decides which is meant.
void qvmx_time(ListBuilder& b, QvmxTimeSettings& s, bool envelope) {
    b.Channel(&s.channel, InputKind::Ac, RoleSingle);
    auto unit = b.Add(b.UnitOfFirstChannel(&s.unit));
    if (envelope)
        highpass_env(b, &s.highpass, unit);
    else
        highpass_qvmx(b, &s.highpass, unit);
    b.Add(
        std::make_shared<ParamDstFsQvmx>(&s.fs, b.cond.NumberFormat, b.cond.FrequencyScale, false));
    num_samples(b, &s.numSamples);
}

// Same choice of high-pass as in qvmx_time. The last argument of the sampling-rate row is true
// here and false for the time signal and the overall value, so the three calls are not
// interchangeable.
void qvmx_spectrum(ListBuilder& b, QvmxSpectrumSettings& s, bool envelope) {
    b.Channel(&s.channel, InputKind::Ac, RoleSingle);
    window(b, &s.window);
    auto unit = b.Add(b.UnitOfFirstChannel(&s.unit));
    if (envelope)
        highpass_env(b, &s.highpass, unit);
    else
        highpass_qvmx(b, &s.highpass, unit);
    b.Add(
        std::make_shared<ParamDstFsQvmx>(&s.fs, b.cond.NumberFormat, b.cond.FrequencyScale, true));
    lines(b, &s.lines);
    spec_avg(b, &s.specAvg);
    num_avg(b, &s.numAvg);
    overlap(b, &s.overlap);
}

// The time signal's rows with detection and the two averaging rows added. The high-pass row is not
// linked to the rate row, unlike in the plain overall value, where the edges form a chain.
void qvmx_overall(ListBuilder& b, QvmxOverallSettings& s, bool envelope) {
    b.Channel(&s.channel, InputKind::Ac, RoleSingle);
    auto unit = b.Add(b.UnitOfFirstChannel(&s.unit));
    detect(b, &s.detectType);
    if (envelope)
        highpass_env(b, &s.highpass, unit);
    else
        highpass_qvmx(b, &s.highpass, unit);
    b.Add(
        std::make_shared<ParamDstFsQvmx>(&s.fs, b.cond.NumberFormat, b.cond.FrequencyScale, false));
    num_samples(b, &s.numSamples);
    stat_avg(b, &s.statAvg);
    num_avg(b, &s.numAvg);
}

// --- Order, phase, octave, level, Tevra and Ulmex types -------------------------------------

void orders(ListBuilder& b, OrdersSettings& s) {
    b.Channel(&s.channel, InputKind::Ac, RoleSingle);
    b.Add(b.UnitOfFirstChannel(&s.unit));
    // The row is kept because the resolution row at the end of the list takes it. The averaging
    // rows stand between the two, so the link cannot be read off the dialog order.
    auto orderSet = b.Add(std::make_shared<ParamDstOrders>(&s.orders));
    spec_avg(b, &s.specAvg);
    num_avg(b, &s.numAvg);
    b.Add(std::make_shared<ParamDstResolutionOrders>(&s.resolutionOrders, orderSet));
}

// The fixed frequency, the speed order and the resolution that follows them.
void order_and_resolution(ListBuilder& b, double* frequency, float* order, uint32_t* resolution) {
    // Both rows must exist before the resolution row, which is linked to each of them. Mind the
    // argument order in that last call: the speed order comes first there, although the fixed
    // frequency is first in the dialog.
    auto fixed = b.Add(
        std::make_shared<ParamDstFrequency>(frequency, b.cond.NumberFormat, b.cond.FrequencyScale));
    // The ratio is fetched from the definition at each call, so the definition must live as long
    // as the order row can call the function.
    const DataCellTypeParam* d = &b.def;
    auto speedOrder = b.Add(std::make_shared<ParamDstOrder>(
        order, b.cond.NumberFormat, [d] { return d->GetResolutionRatio(); }));
    b.Add(std::make_shared<ParamDstResolutionAps>(resolution, speedOrder, fixed));
}

void amplitude_phase(ListBuilder& b, ApsSettings& s) {
    b.Channel(&s.channel, InputKind::Ac, RoleSingle);
    b.Add(b.UnitOfFirstChannel(&s.unit));
    // The amplitude-and-phase measurement always offers the fast sampling.
    b.Add(std::make_shared<ParamDstSampling>(&s.sampling, true));
    spec_avg(b, &s.specAvg);
    num_avg(b, &s.numAvg);
    order_and_resolution(b, &s.frequency, &s.order, &s.resolutionAps);
}

// Has no unit row and no spectral averaging. The sampling choice depends on b.feature here,
// whereas amplitude_phase passes a constant true. The closing three rows are shared through
// order_and_resolution.
void phase_shift(ListBuilder& b, PhaseShiftSettings& s) {
    auto first = b.Channel(&s.channel, InputKind::Ac, RoleFirst);
    b.Channel(&s.channel2, InputKind::Ac, RoleSecond, first);
    b.Add(std::make_shared<ParamDstSampling>(&s.sampling, b.feature));
    num_avg(b, &s.numAvg);
    order_and_resolution(b, &s.frequency, &s.order, &s.resolutionAps);
}

// Takes the unit from both channels like the plain orbit, but has an order selection in place of
// filter edges. No resolution row follows, so the order row is not kept.
void filtered_orbit(ListBuilder& b, FilteredOrbitSettings& s) {
    auto first = b.Channel(&s.channel, InputKind::Ac, RoleFirst);
    b.Channel(&s.channel2, InputKind::Ac, RoleSecond, first);
    b.Add(b.UnitOfBothChannels(&s.unit));
    b.Add(std::make_shared<ParamDstOrders>(&s.orders));
    spec_avg(b, &s.specAvg);
    num_avg(b, &s.numAvg);
}

void octave(ListBuilder& b, OctaveSettings& s) {
    b.Channel(&s.channel, InputKind::Ac, RoleSingle);
    b.Add(b.UnitOfFirstChannel(&s.unit));
    b.Add(std::make_shared<ParamDstOctResolution>(&s.octResolution));
    // This row is bound to the field tested just below. The test sees the value at build time, so
    // the weighting row follows a changed range only once the list is built again.
    b.Add(std::make_shared<ParamDstOctRange>(&s.octRange, b.cond.FrequencyScale));
    // Weighting applies only to the full audio range.
    if (s.octRange == OctRangeFull)
        b.Add(std::make_shared<ParamDstOctWeighting>(&s.octWeighting));
    spec_avg(b, &s.specAvg);
    num_avg(b, &s.numAvg);
}

// Creates the unit row but does not add it, unlike the filter helpers above; the callers pass the
// result to b.Add themselves. Leaving out that call would silently drop the row from the dialog.
std::shared_ptr<ParamDstUnit> sound_unit(ListBuilder& b, Unit* unit, uint8_t channel) {
    return b.MakeUnit(unit, UnitContextSound, units_of(b.AcSensorUnit(channel)), false, false,
                      kUnitPascal);
}

// Shares its record with the octave spectrum but offers neither resolution nor range. The
// weighting row is added whatever s.octRange holds, so the condition in octave must not be carried
// over.
void sound_level(ListBuilder& b, OctaveSettings& s) {
    b.Channel(&s.channel, InputKind::Ac, RoleSingle);
    b.Add(sound_unit(b, &s.unit, s.channel));
    b.Add(std::make_shared<ParamDstOctWeighting>(&s.octWeighting));
    spec_avg(b, &s.specAvg);
    num_avg(b, &s.numAvg);
}

void eq_sound_level(ListBuilder& b, EqLevelSettings& s) {
    b.Channel(&s.channel, InputKind::Ac, RoleSingle);
    b.Add(sound_unit(b, &s.unit, s.channel));
    b.Add(std::make_shared<ParamDstTime>(&s.time));
    b.Add(std::make_shared<ParamDstOctWeighting>(&s.octWeighting));
    spec_avg(b, &s.specAvg);
    num_avg(b, &s.numAvg);
}

// Two pairs of rows, each a lower frequency followed by its limits multiplier. No unit row is
// added, and the two frequency rows are not linked to each other.
void tevra(ListBuilder& b, TevraSettings& s) {
    b.Channel(&s.channel, InputKind::Ac, RoleSingle);
    b.Add(std::make_shared<ParamDstVelFmin>(&s.velFmin, b.cond.NumberFormat, b.cond.FrequencyScale,
                                            b.zeroAsNumber, nullptr));
    b.Add(
        std::make_shared<ParamDstVelLimitsMultiplier>(&s.velLimitsMultiplier, b.cond.NumberFormat));
    b.Add(std::make_shared<ParamDstAccFmin>(&s.accFmin, b.cond.NumberFormat, b.cond.FrequencyScale,
                                            b.zeroAsNumber, nullptr));
    b.Add(
        std::make_shared<ParamDstAccLimitsMultiplier>(&s.accLimitsMultiplier, b.cond.NumberFormat));
}

// The three limits in a fixed order, used for the machine and, when its severity type is absolute,
// for the bearing as well. A row added here shows up in both groups.
void severity_limits(ListBuilder& b, SeverityLimits& s) {
    b.Add(std::make_shared<ParamDstWarning>(&s.warning, b.cond.NumberFormat));
    b.Add(std::make_shared<ParamDstDanger>(&s.danger, b.cond.NumberFormat));
    b.Add(std::make_shared<ParamDstRef100>(&s.ref100, b.cond.NumberFormat));
}

void ulmex_point(ListBuilder& b, UlmexPointSettings& s) {
    b.Add(std::make_shared<ParamDstMachineId>(&s.machineId));
    b.Add(std::make_shared<ParamDstMachinePartId>(&s.machinePartId));
    b.Channel(&s.channel, InputKind::Ac, RoleSingle);
    b.Add(std::make_shared<ParamDstPointDirection>(&s.pointDirection));
    // The unit of the velocity spectrum is not offered here, but its band edge depends on it.
    auto unit = b.MakeUnit(&s.velSpec.unit, UnitContextDynamic, units_of(b.AcSensorUnit(s.channel)),
                           true, false, b.VelocityDefault());
    // The unit row was made without b.Add, so it takes no place in the dialog and is passed on
    // through the shared pointer. Adding it to the list would make it visible to the user.
    auto low = highpass(b, &s.velSpec.highpass, unit);
    b.Add(std::make_shared<ParamDstRangeTolerateUser>(&s.velSpec.range, b.cond.NumberFormat,
                                                      b.cond.FrequencyScale, b.zeroAsNumber, low,
                                                      b.SampleRate()));
    // The bearing rows depend on the type read at build time: with SeverityAbsolute the three
    // limits follow the type row, with any other value a single multiplier does. Up to the
    // threshold that makes seven severity rows against five.
    severity_limits(b, s.machineSeverity);
    b.Add(std::make_shared<ParamDstSeverityType>(&s.bearingSeverity.severityType));
    if (s.bearingSeverity.severityType == SeverityAbsolute)
        severity_limits(b, s.bearingSeverity);
    else
        b.Add(std::make_shared<ParamDstMultiplier64>(&s.bearingSeverity.multiplier,
                                                     b.cond.NumberFormat));
    // Exactly one threshold row is built. Type 1 uses accThreshold with the g constant and the
    // acceleration unit of the conditions; every other value, 0 included, uses velThreshold with
    // mm/s and the velocity unit. The type itself has no row here, so the dialog does not change
    // it.
    if (s.diagnosticType == 1)
        b.Add(std::make_shared<ParamDstTreshold>(&s.accThreshold, b.cond.NumberFormat,
                                                 kUnitGAcceleration, b.cond.AccelerationUnit));
    else
        b.Add(std::make_shared<ParamDstTreshold>(&s.velThreshold, b.cond.NumberFormat, kUnitMmPerS,
                                                 b.cond.VelocityUnit));
}

// Calls f with the sub-record S when the definition holds it for its effective type.
template <typename S, typename F>
void with(ListBuilder& b, F f) {
    // A null pointer means the definition holds no such record; then no rows are added and no
    // error is raised. A new type wired to the wrong record would therefore show up as an empty
    // list. S has to be named by the caller, since it cannot be deduced from f.
    if (S* s = b.def.GetSettings<S>())
        f(*s);
}

}  // namespace

// The entry point for the rest of the list code; the helpers above are local to this unit. It
// switches on the effective type, and with calls each lambda before it returns, so capturing b by
// reference cannot outlive the call.
void append_type_params(ListBuilder& b) {
    switch (b.def.GetEffectiveType()) {
        case DataTypeWideband:
            with<OverallSettings>(b, [&](OverallSettings& s) { overall(b, s); });
            break;
        case DataTypeTime:
            with<TimeSettings>(b, [&](TimeSettings& s) { time_signal(b, s); });
            break;
        case DataTypeOrbit:
            with<OrbitSettings>(b, [&](OrbitSettings& s) { orbit(b, s); });
            break;
        case DataTypeSpec:
            with<SpectrumSettings>(b, [&](SpectrumSettings& s) { spectrum(b, s); });
            break;
        case DataTypeSpeed:
            with<SpeedSettings>(b, [&](SpeedSettings& s) { speed(b, s); });
            break;
        // The two Qvmx time types share QvmxTimeSettings, and the flag passed here is what tells
        // them apart. The Qvmx spectra and overall values further down are paired in the same way.
        case DataTypeQvmxTime:
            with<QvmxTimeSettings>(b, [&](QvmxTimeSettings& s) { qvmx_time(b, s, false); });
            break;
        case DataTypeQvmxDemodTime:
            with<QvmxTimeSettings>(b, [&](QvmxTimeSettings& s) { qvmx_time(b, s, true); });
            break;
        case DataTypeOrders:
            with<OrdersSettings>(b, [&](OrdersSettings& s) { orders(b, s); });
            break;
        case DataTypeAps:
            with<ApsSettings>(b, [&](ApsSettings& s) { amplitude_phase(b, s); });
            break;
        case DataTypeFresp:
            with<FrespSettings>(b, [&](FrespSettings& s) { fresp(b, s); });
            break;
        case DataTypeDemodWideband:
            with<DemodOverallSettings>(b, [&](DemodOverallSettings& s) { demod_overall(b, s); });
            break;
        case DataTypeDemodSpec:
            with<DemodSpectrumSettings>(b, [&](DemodSpectrumSettings& s) { demod_spectrum(b, s); });
            break;
        case DataTypeDemodTime:
            with<DemodTimeSettings>(b, [&](DemodTimeSettings& s) { demod_time(b, s); });
            break;
        case DataTypeDc:
            with<DcSettings>(b, [&](DcSettings& s) { dc(b, s); });
            break;
        case DataTypeCenterLine:
            with<CenterLineSettings>(b, [&](CenterLineSettings& s) { center_line(b, s); });
            break;
        case DataTypeSmax:
            with<SmaxSettings>(b, [&](SmaxSettings& s) { smax(b, s, false); });
            break;
        case DataTypeComplexSmax:
            with<SmaxSettings>(b, [&](SmaxSettings& s) { smax(b, s, true); });
            break;
        case DataTypeBinaryInput:
            with<BinaryInputSettings>(b, [&](BinaryInputSettings& s) { binary_input(b, s); });
            break;
        case DataTypeOctaveSpectrum:
            with<OctaveSettings>(b, [&](OctaveSettings& s) { octave(b, s); });
            break;
        // Uses the same record as the octave spectrum but a different row function, so a change to
        // OctaveSettings affects both types.
        case DataTypeSoundLevel:
            with<OctaveSettings>(b, [&](OctaveSettings& s) { sound_level(b, s); });
            break;
        case DataTypeEqSoundLevel:
            with<EqLevelSettings>(b, [&](EqLevelSettings& s) { eq_sound_level(b, s); });
            break;
        case DataTypeCepstrum:
            with<CepstrumSettings>(b, [&](CepstrumSettings& s) { cepstrum(b, s); });
            break;
        case DataTypeTevra:
            with<TevraSettings>(b, [&](TevraSettings& s) { tevra(b, s); });
            break;
        case DataTypePhaseShift:
            with<PhaseShiftSettings>(b, [&](PhaseShiftSettings& s) { phase_shift(b, s); });
            break;
        case DataTypeFilteredOrbit:
            with<FilteredOrbitSettings>(b, [&](FilteredOrbitSettings& s) { filtered_orbit(b, s); });
            break;
        case DataTypeOrderSpectrum:
            with<OrderSpectrumSettings>(b, [&](OrderSpectrumSettings& s) { order_spectrum(b, s); });
            break;
        case DataTypeQvmxSpec:
            with<QvmxSpectrumSettings>(
                b, [&](QvmxSpectrumSettings& s) { qvmx_spectrum(b, s, false); });
            break;
        case DataTypeQvmxDemodSpec:
            with<QvmxSpectrumSettings>(b,
                                       [&](QvmxSpectrumSettings& s) { qvmx_spectrum(b, s, true); });
            break;
        case DataTypeQvmxWideband:
            with<QvmxOverallSettings>(b,
                                      [&](QvmxOverallSettings& s) { qvmx_overall(b, s, false); });
            break;
        case DataTypeQvmxDemodWideband:
            with<QvmxOverallSettings>(b, [&](QvmxOverallSettings& s) { qvmx_overall(b, s, true); });
            break;
        case DataTypeUlmexPoint:
            with<UlmexPointSettings>(b, [&](UlmexPointSettings& s) { ulmex_point(b, s); });
            break;
        default:
            // 5, 8, 25 (its rows come from the recording list), 26, 27, 30, 31, 32 and the
            // codes that are no data types have no rows of their own.
            break;
    }
}

}  // namespace r6600::param_list_detail
