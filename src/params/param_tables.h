#pragma once
// The constant tables of the measurement parameters: short symbols, frequency presets,
// rates and counts, code lists, name lists and maps, data types by context and unit groups.
//
// Every table is built once, on first use (a function-local static, safe against a
// concurrent first use), and never changes afterwards; any thread may read it. Name tables
// hold the translatable text constants themselves, so they always show the current
// language.
//
// Code lists are templates over the enumeration that holds the codes (enum : int32_t), with
// the enumeration of the measurement definition as default where it has one; each
// instantiation is its own constant list.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

#include "core/local_text.h"
#include "core/unit.h"
#include "params/meas_enums.h"

namespace r6600::param_table {

// --- Short symbols (GetSymbol) -----------------------------------------------------------
inline constexpr wchar_t kSymbolBmin[] = L"Bmin";  // lower band edges
inline constexpr wchar_t kSymbolBmax[] = L"Bmax";  // upper band edges and ranges
inline constexpr wchar_t kSymbolRange[] = L"R";    // envelope range
inline constexpr wchar_t kSymbolCenterFreq[] = L"FC";
inline constexpr wchar_t kSymbolFs[] = L"FS";
inline constexpr wchar_t kSymbolQvmxFs[] = L"QVMX FS";
inline constexpr wchar_t kSymbolFrequency[] = L"f";  // fixed frequency, when not 0
inline constexpr wchar_t kSymbolLines[] = L"L";
inline constexpr wchar_t kSymbolSamples[] = L"NS";  // sample count in sample mode
inline constexpr wchar_t kSymbolTriggers[] = L"T";  // sample count in trigger mode
inline constexpr wchar_t kSymbolOrder[] = L"order";
inline constexpr wchar_t kSymbolChannel[] = L"ch";
inline constexpr wchar_t kSymbolType[] = L"type";
inline constexpr wchar_t kSymbolDetect[] = L"detect";
inline constexpr wchar_t kSymbolUnit[] = L"eu";
inline constexpr wchar_t kSymbolBand[] = L"B";  // used by description texts only

// --- Frequency presets (Hz) ----------------------------------------------------------------
const std::vector<float>& acc_lower_edges();       // 500, 5000
const std::vector<float>& env_lower_edges();       // 500, 5000
const std::vector<float>& band_lower_edges();      // 0, 1, 2, 10
const std::vector<float>& qvmx_lower_edges();      // 500
const std::vector<float>& vel_lower_edges();       // 1, 2, 10
const std::vector<float>& band_upper_edges();      // 0, 90000, 25600 ... 25
const std::vector<float>& env_upper_edges();       // 90000, 25600, 16000 ... 1600
const std::vector<float>& ord_spec_upper_edges();  // 90000, 25600 ... 25
// First = maximum, last = minimum of the range parameters.
const std::vector<float>& ranges();      // 90000, 25600, 12800 ... 25
const std::vector<float>& env_ranges();  // 6400, 3200 ... 25

// --- Rates, counts and other value lists -------------------------------------------------
const std::vector<float>& sampling_rates();           // 196608, 65536 ... 64, 0 (by fmax)
const std::vector<float>& qvmx_sampling_rates();      // 8192 ... 64
const std::vector<int32_t>& record_sampling_rates();  // 196608, 65536 ... 64
// Selector 0: 25 ... 25600 (11); selector 1: 25 ... 3276800 (18); doubling.
const std::map<int32_t, std::vector<uint32_t>>& lines_by_selector();
const std::vector<int32_t>& ord_spec_lines();  // 25 ... 25600
// Selector 0: 64 ... 65536 (11); selector 1: 64 ... 8388608 (18); doubling.
const std::map<int32_t, std::vector<uint32_t>>& samples_by_selector();
const std::vector<uint32_t>& trigger_revolutions();  // 1, 2, 4, 8, 16
const std::vector<uint32_t>& averages();             // 1, 2, 4, 8, 16, 32
const std::vector<uint8_t>& overlaps();              // 0, 25, 50, 75
const std::vector<float>& orders();                  // 0.2, 0.25, 0.333333, 0.5, 1 ... 5
const std::vector<float>& numbers_of_orders();       // 5, 10, 25 ... 6400
const std::vector<double>& fixed_frequencies();      // 0
const std::vector<KT7_Subtype>& manual_entries();    // 1000, 0
const std::vector<bool>& yes_no();                   // true, false

// --- Code lists ------------------------------------------------------------------------------
namespace detail {
template <typename E>
std::vector<E> codes(std::initializer_list<int32_t> values) {
    std::vector<E> list;
    list.reserve(values.size());
    for (int32_t v : values)
        list.push_back(static_cast<E>(v));
    return list;
}
}  // namespace detail

template <typename E>
const std::vector<E>& spec_window_codes() {
    static const std::vector<E> list = detail::codes<E>({0, 1, 2, 3, 4});
    return list;
}
// 0, 1, 2 when exponential averaging is available, else 0, 1.
template <typename E = SpecAveragingTypes>
const std::vector<E>& spec_averaging_codes(bool exponential) {
    static const std::vector<E> with = detail::codes<E>({0, 1, 2});
    static const std::vector<E> without = detail::codes<E>({0, 1});
    return exponential ? with : without;
}
// 0, 1, 2, 3 when exponential averaging is available, else 0, 1, 3.
template <typename E = SpecAveragingTypesEx>
const std::vector<E>& spec_averaging_ex_codes(bool exponential) {
    static const std::vector<E> with = detail::codes<E>({0, 1, 2, 3});
    static const std::vector<E> without = detail::codes<E>({0, 1, 3});
    return exponential ? with : without;
}
template <typename E = StatAveragingTypes>
const std::vector<E>& stat_averaging_codes() {
    static const std::vector<E> list = detail::codes<E>({0, 1, 2, 3});
    return list;
}
template <typename E = Sampling>
const std::vector<E>& sampling_mode_codes() {
    static const std::vector<E> list = detail::codes<E>({0, 1});
    return list;
}
template <typename E = OctRanges>
const std::vector<E>& oct_range_codes() {
    static const std::vector<E> list = detail::codes<E>({0, 4, 3, 2, 1, 5, 6, 7, 8});
    return list;
}
template <typename E = OctResolutions>
const std::vector<E>& oct_resolution_codes() {
    static const std::vector<E> list = detail::codes<E>({0, 1, 2, 3});
    return list;
}
template <typename E = OctWeightings>
const std::vector<E>& oct_weighting_codes() {
    static const std::vector<E> list = detail::codes<E>({0, 1, 2, 3, 4});
    return list;
}
template <typename E = DensityInterval>
const std::vector<E>& density_interval_codes() {
    static const std::vector<E> list = detail::codes<E>({2, 10});
    return list;
}
template <typename E>
const std::vector<E>& axe_x_codes() {
    static const std::vector<E> list = detail::codes<E>({0, 1});
    return list;
}
template <typename E>
const std::vector<E>& axe_y_codes() {
    static const std::vector<E> list = detail::codes<E>({0, 1, 2});
    return list;
}
template <typename E = FrespResult>
const std::vector<E>& fresp_result_codes() {
    static const std::vector<E> list = detail::codes<E>({0, 1, 2, 3});
    return list;
}
template <typename E>
const std::vector<E>& graph_lines_codes() {
    static const std::vector<E> list = detail::codes<E>({0, 1});
    return list;
}
template <typename E = PointDirection>
const std::vector<E>& point_direction_codes() {
    static const std::vector<E> list = detail::codes<E>({0, 1});
    return list;
}
template <typename E = SeverityType>
const std::vector<E>& severity_type_codes() {
    static const std::vector<E> list = detail::codes<E>({0, 1});
    return list;
}
// Allowed value types: 0, 3, 1, 2 when the undefined type is allowed, else 3, 1, 2.
template <typename E>
const std::vector<E>& value_type_codes(bool undefinedAllowed) {
    static const std::vector<E> with = detail::codes<E>({0, 3, 1, 2});
    static const std::vector<E> without = detail::codes<E>({3, 1, 2});
    return undefinedAllowed ? with : without;
}
// Offered value types: always 3, 1, 2.
template <typename E>
const std::vector<E>& offered_value_type_codes() {
    return value_type_codes<E>(false);
}

// --- Name lists (indexed by code) and name maps --------------------------------------------
using NameList = std::vector<const LocalText*>;
using NameMap = std::map<int32_t, const LocalText*>;

const NameList& spec_window_names();     // hanning, rectangular, transient, exponential, flat top
const NameList& spec_averaging_names();  // linear, peak hold, exponential
const NameList& spec_averaging_ex_names();  // ... and time synchro
const NameList& stat_averaging_names();     // linear, maximum, minimum, median
const NameList& sampling_mode_names();      // standard, fast
const NameList& oct_resolution_names();     // 1/1, 1/3, 1/12, 1/24
const NameList& oct_weighting_names();      // none, A, B, C, D
const NameList& detection_names();          // RMS, True 0-P ... Scaled P-P
const NameList& qvmx_detection_names();     // RMS, PEAK
const NameList& recorder_trigger_names();   // freerun, external, amplitude
const NameList& value_type_names();         // undef, 0-P, P-P, RMS
const NameList& fresp_result_names();       // H1, H2, H3, PAS
const NameList& axe_metric_names();         // lin, log, dB
const NameList& graph_lines_names();        // continuous, discrete, both
const NameList& point_direction_names();    // radial, axial
const NameList& severity_type_names();      // absolute, by speed
const std::map<DensityInterval, const LocalText*>& density_interval_names();  // 2, 10
// Channel labels by channel role 0 to 5.
const NameMap& channel_labels();
// Recording channel labels by input kind 0 (AC), 1 (DC), 2 (speed).
const NameMap& record_channel_labels();
// Data-type names by code 0 to 52; codes without a data type share "undef".
const NameList& data_type_names();
const NameList& data_type_short_names();

// --- Data types by context (0 to 7) --------------------------------------------------------
const std::map<int32_t, std::vector<DataType>>& offered_data_types();
// Derived from the complete offered table by ordered unions.
const std::map<int32_t, std::vector<DataType>>& allowed_data_types();
// Context 7 has no default.
const std::map<int32_t, DataType>& default_data_types();

// --- Unit groups (0 to 11) ------------------------------------------------------------------
const std::map<int32_t, std::vector<Unit>>& unit_groups();

}  // namespace r6600::param_table
