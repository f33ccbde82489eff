/*
 * Holds the constant tables behind the parameters: preset numbers, display names, data types by
 * context and unit groups. Each accessor builds its table in a function-local static on the first
 * call and returns a reference to it, so callers share one object that stays valid until static
 * destruction at program end. Initialisation of such a static is thread-safe, and one table can be
 * built from another without depending on the order of global initialisers, as allowed_data_types
 * does with offered_data_types. Callers rely on order and position in several lists, so entries
 * cannot be moved freely.
 */
#include "params/param_tables.h"

#include <stdexcept>

#include "core/param_texts.h"
#include "core/param_texts_unkeyed.h"
#include "params/variable_lists.h"

namespace r6600::param_table {

namespace {

namespace meas = param_text::MeasDlg;
namespace graph = param_text::GraphPropertiesDlg;
namespace nokey = param_text::unkeyed;

// Doubling from first, count entries.
std::vector<uint32_t> doubling(uint32_t first, int count) {
    // Entry i is first shifted left by i: doubling(25, 3) gives 25, 50, 100. The shift works on 32
    // unsigned bits, so a long list from a large start would lose its high bits; the largest value
    // built here is 64 << 17 = 8388608. A count of 0 gives an empty list.
    std::vector<uint32_t> list;
    for (int i = 0; i < count; ++i)
        list.push_back(first << i);
    return list;
}

// The range constructor converts each DataType to its number, in the same order. It prepares lists
// for unite_lists, which allowed_data_types calls with unsigned vectors.
std::vector<unsigned> as_unsigned(const std::vector<DataType>& types) {
    return std::vector<unsigned>(types.begin(), types.end());
}

// The way back from as_unsigned. The cast does not check that a number is a known DataType, so the
// input has to come from valid codes.
std::vector<DataType> as_types(const std::vector<unsigned>& codes) {
    std::vector<DataType> types;
    types.reserve(codes.size());
    for (unsigned code : codes)
        types.push_back(static_cast<DataType>(code));
    return types;
}

}  // namespace

// --- Frequency presets -------------------------------------------------------------------

const std::vector<float>& acc_lower_edges() {
    static const std::vector<float> list{500, 5000};
    return list;
}

const std::vector<float>& env_lower_edges() {
    // Same numbers as acc_lower_edges, but a separate list, so a change to one leaves the other
    // alone.
    static const std::vector<float> list{500, 5000};
    return list;
}

const std::vector<float>& band_lower_edges() {
    // Contains 0, unlike vel_lower_edges, which otherwise has the same entries.
    static const std::vector<float> list{0, 1, 2, 10};
    return list;
}

const std::vector<float>& qvmx_lower_edges() {
    static const std::vector<float> list{500};
    return list;
}

const std::vector<float>& vel_lower_edges() {
    static const std::vector<float> list{1, 2, 10};
    return list;
}

const std::vector<float>& band_upper_edges() {
    // The leading 0 breaks the descending order. That does no harm to ParamDstLowpass, whose
    // bounds are the constants 25 and 90000 and are not taken from the ends of this list.
    static const std::vector<float> list{0,    90000, 25600, 12800, 6400, 3200, 1600,
                                         1000, 800,   400,   200,   100,  50,   25};
    return list;
}

const std::vector<float>& env_upper_edges() {
    // Ends at 1600 although ParamDstLowpassEnv::GetMinimum is 25, so the list does not describe
    // the bounds of that class. Of the upper-edge lists here, this is the one with 16000.
    static const std::vector<float> list{90000, 25600, 16000, 12800, 6400, 3200, 1600};
    return list;
}

const std::vector<float>& ord_spec_upper_edges() {
    // The entries of band_upper_edges without the 0, because ParamDstLowpassOrdSpec does not
    // accept 0.
    static const std::vector<float> list{90000, 25600, 12800, 6400, 3200, 1600, 1000,
                                         800,   400,   200,   100,  50,   25};
    return list;
}

const std::vector<float>& ranges() {
    // Must stay non-empty and descending: ParamDstRange reads its maximum from the front (90000)
    // and its minimum from the back (25). Ascending order would swap the bounds, and a 0 at the
    // end would lower the minimum to 0.
    static const std::vector<float> list{90000, 25600, 12800, 6400, 3200, 1600,
                                         800,   400,   200,   100,  50,   25};
    return list;
}

const std::vector<float>& env_ranges() {
    // The same rule of order holds here, since ParamDstRangeEnv takes its bounds from both ends:
    // 6400 down to 25. Adding a larger first entry therefore also raises the maximum it reports.
    static const std::vector<float> list{6400, 3200, 1600, 800, 400, 200, 100, 50, 25};
    return list;
}

// --- Rates, counts and other value lists -------------------------------------------------

const std::vector<float>& sampling_rates() {
    // The final entry is 0, so the last element is not the lowest real rate. All the values are
    // whole numbers that a float holds exactly, which keeps comparison by equality reliable.
    static const std::vector<float> list{196608, 65536, 32768, 16384, 8192, 4096, 2048,
                                         1024,   512,   256,   128,   64,   0};
    return list;
}

const std::vector<float>& qvmx_sampling_rates() {
    static const std::vector<float> list{8192, 4096, 2048, 1024, 512, 256, 128, 64};
    return list;
}

const std::vector<int32_t>& record_sampling_rates() {
    // The rates of sampling_rates as integers and without the 0; a rate added to one list does not
    // appear in the other.
    static const std::vector<int32_t> list{196608, 65536, 32768, 16384, 8192, 4096,
                                           2048,   1024,  512,   256,   128,  64};
    return list;
}

const std::map<int32_t, std::vector<uint32_t>>& lines_by_selector() {
    // Both lists start at 25 and double. Selector 0 has 11 entries and ends at 25 << 10 = 25600;
    // selector 1 has 18 and ends at 25 << 17 = 3276800. Other selectors have no entry, so a lookup
    // has to deal with a missing key.
    static const std::map<int32_t, std::vector<uint32_t>> map{{0, doubling(25, 11)},
                                                              {1, doubling(25, 18)}};
    return map;
}

const std::vector<int32_t>& ord_spec_lines() {
    // The same numbers as selector 0 of lines_by_selector, written out because the element type is
    // signed here.
    static const std::vector<int32_t> list{25,   50,   100,  200,   400,  800,
                                           1600, 3200, 6400, 12800, 25600};
    return list;
}

const std::map<int32_t, std::vector<uint32_t>>& samples_by_selector() {
    // Runs parallel to lines_by_selector, with the same selectors and lengths: entry i is 64/25 =
    // 2.56 times the line count at i, for example 4096 samples beside 1600 lines. Changing a
    // length in one table breaks that pairing.
    static const std::map<int32_t, std::vector<uint32_t>> map{{0, doubling(64, 11)},
                                                              {1, doubling(64, 18)}};
    return map;
}

const std::vector<uint32_t>& trigger_revolutions() {
    static const std::vector<uint32_t> list{1, 2, 4, 8, 16};
    return list;
}

const std::vector<uint32_t>& averages() {
    static const std::vector<uint32_t> list{1, 2, 4, 8, 16, 32};
    return list;
}

const std::vector<uint8_t>& overlaps() {
    static const std::vector<uint8_t> list{0, 25, 50, 75};
    return list;
}

const std::vector<float>& orders() {
    // 0.333333f is a six-digit decimal and not the float nearest to one third, so an exact
    // comparison with 1.0f / 3.0f fails. Compare with the list entry itself.
    static const std::vector<float> list{0.2f, 0.25f, 0.333333f, 0.5f, 1, 2, 3, 4, 5};
    return list;
}

const std::vector<float>& numbers_of_orders() {
    // Written out because the first steps, 5, 10 and 25, do not double.
    static const std::vector<float> list{5, 10, 25, 50, 100, 200, 400, 800, 1600, 3200, 6400};
    return list;
}

const std::vector<double>& fixed_frequencies() {
    static const std::vector<double> list{0.0};
    return list;
}

const std::vector<KT7_Subtype>& manual_entries() {
    static const std::vector<KT7_Subtype> list{SubtypeManualEntry, SubtypeMeasured};
    return list;
}

const std::vector<bool>& yes_no() {
    // std::vector<bool> packs its elements, so a pointer to one cannot be taken as with the other
    // lists; read the entries by value.
    static const std::vector<bool> list{true, false};
    return list;
}

// --- Name lists and maps -------------------------------------------------------------------

const NameList& spec_window_names() {
    // A name list holds addresses of LocalText objects, not strings, so the text is fetched when
    // it is shown. No code stands beside a name; its position is what tells it apart, so insert
    // new names at the end.
    static const NameList list{&meas::WinHanning(), &meas::WinRectangular(), &meas::WinTransient(),
                               &meas::WinExponential(), &meas::WinFlatTop()};
    return list;
}

const NameList& spec_averaging_names() {
    static const NameList list{&meas::AvgTypeLinear(), &meas::AvgTypePeakHold(),
                               &meas::AvgTypeExponential()};
    return list;
}

const NameList& spec_averaging_ex_names() {
    // Extends spec_averaging_names by one entry at the end, so the first three positions mean the
    // same in both lists.
    static const NameList list{&meas::AvgTypeLinear(), &meas::AvgTypePeakHold(),
                               &meas::AvgTypeExponential(), &meas::AvgTypeTimeSynchro()};
    return list;
}

const NameList& stat_averaging_names() {
    // Agrees with the spectrum lists at position 0 alone: position 1 is the maximum here and peak
    // hold there. An index must not be carried from one list to the other.
    static const NameList list{&meas::AvgTypeLinear(), &meas::AvgTypeMaximum(),
                               &meas::AvgTypeMinimum(), &meas::AvgTypeMedian()};
    return list;
}

const NameList& sampling_mode_names() {
    static const NameList list{&meas::SamplingStandard(), &meas::SamplingFast()};
    return list;
}

const NameList& oct_resolution_names() {
    static const NameList list{&nokey::OctResolution1_1(), &nokey::OctResolution1_3(),
                               &nokey::OctResolution1_12(), &nokey::OctResolution1_24()};
    return list;
}

const NameList& oct_weighting_names() {
    // The first name comes from the MeasDlg texts, the four letters from the unkeyed ones.
    static const NameList list{&meas::OctFrequencyWeightingNone(), &nokey::OctWeightingA(),
                               &nokey::OctWeightingB(), &nokey::OctWeightingC(),
                               &nokey::OctWeightingD()};
    return list;
}

const NameList& detection_names() {
    static const NameList list{&meas::DetectRMS(),      &meas::DetectTrue0P(),
                               &meas::DetectTruePP(),   &meas::DetectCrest(),
                               &meas::DetectKurtosis(), &meas::DetectAvg(),
                               &meas::DetectScaled0P(), &meas::DetectScaledPP()};
    return list;
}

const NameList& qvmx_detection_names() {
    // Position 0 is RMS as in detection_names, but position 1 is a name that the longer list does
    // not contain.
    static const NameList list{&meas::DetectRMS(), &meas::DetectPEAK()};
    return list;
}

const NameList& recorder_trigger_names() {
    namespace rec = param_text::RecordDlg;
    static const NameList list{&rec::RecTriggerFreerun(), &rec::RecTriggerExternal(),
                               &rec::RecTriggerAmplitude()};
    return list;
}

const NameList& value_type_names() {
    // Position 0 is the undefined name, which moves RMS to position 3, whereas it is at 0 in both
    // detection lists.
    static const NameList list{&meas::undef(), &meas::Detect0P(), &meas::DetectPP(),
                               &meas::DetectRMS()};
    return list;
}

const NameList& fresp_result_names() {
    static const NameList list{&meas::FrespResultTypeH1(), &meas::FrespResultTypeH2(),
                               &meas::FrespResultTypeH3(), &meas::FrespResultTypePAS()};
    return list;
}

const NameList& axe_metric_names() {
    static const NameList list{&graph::AxeLinear(), &graph::AxeLogaritmic(), &graph::AxeDb()};
    return list;
}

const NameList& graph_lines_names() {
    static const NameList list{&graph::GraphLinesContinuous(), &graph::GraphLinesDiscrete(),
                               &graph::GraphLinesBoth()};
    return list;
}

const NameList& point_direction_names() {
    static const NameList list{&meas::PointDirectionRadial(), &meas::PointDirectionAxial()};
    return list;
}

const NameList& severity_type_names() {
    static const NameList list{&nokey::SeverityAbsolute(), &nokey::SeverityBySpeed()};
    return list;
}

const std::map<DensityInterval, const LocalText*>& density_interval_names() {
    // Keyed by the enum value rather than by position, so the order of the entries here has no
    // effect.
    static const std::map<DensityInterval, const LocalText*> map{{DensityOctave, &meas::octave()},
                                                                 {DensityDecade, &meas::decade()}};
    return map;
}

const NameMap& channel_labels() {
    // The keys 0 to 5 draw on two text groups, as the last label belongs to TrigDlg.
    static const NameMap map{
        {0, &meas::Channel()},     {1, &meas::ChannelA()},
        {2, &meas::ChannelB()},    {3, &meas::FrespInput()},
        {4, &meas::FrespOutput()}, {5, &param_text::TrigDlg::TresholdChannel()}};
    return map;
}

const NameMap& record_channel_labels() {
    // Its keys are separate from those of channel_labels: 1 is the Dc text here and channel A
    // there.
    static const NameMap map{{0, &param_text::MenuSensors::Ac()},
                             {1, &param_text::MenuSensors::Dc()},
                             {2, &param_text::Common::Speed()}};
    return map;
}

const NameList& data_type_names() {
    // The lambda runs once, during initialisation of the static, which lets the list be filled by
    // index and still be const afterwards.
    static const NameList list = [] {
        // 53 entries cover the codes 0 to 52, so a code is its own index. Codes without an
        // assignment below (0, 5, 8 and 36 to 46) keep the undefined name, so a lookup within the
        // range finds a usable pointer. A code above 52 needs a larger size first, as operator[]
        // does not check bounds.
        NameList names(53, &meas::undef());
        names[1] = &meas::DataTypeWideband();
        names[2] = &meas::DataTypeTime();
        names[3] = &meas::DataTypeOrbit();
        names[4] = &meas::DataTypeSpec();
        names[6] = &meas::DataTypeSpeed();
        names[7] = &meas::DataTypeQvmxTime();
        names[9] = &meas::DataTypeOrders();
        names[10] = &meas::DataTypeAps();
        names[11] = &meas::DataTypeFresp();
        names[12] = &meas::DataTypeDemodWideband();
        names[13] = &meas::DataTypeDemodSpec();
        names[14] = &meas::DataTypeDemodTime();
        names[15] = &meas::DataTypeDc();
        names[16] = &meas::DataTypeCenterLine();
        names[17] = &meas::DataTypeSmax();
        names[18] = &meas::DataTypeBinaryInput();
        names[19] = &meas::DataTypeOctaveSpectrum();
        names[20] = &meas::DataTypeSoundLevel();
        names[21] = &meas::DataTypeEqSoundLevel();
        names[22] = &meas::DataTypeCepstrum();
        names[23] = &meas::DataTypeTevra();
        names[24] = &meas::DataTypePhaseShift();
        names[25] = &meas::DataTypeRecord();
        names[26] = &nokey::DataTypeIrTemperature();
        names[27] = &meas::DataTypeUltrasound();
        names[28] = &meas::DataTypeFilteredOrbit();
        names[29] = &meas::DataTypeOrderSpectrum();
        names[30] = &meas::DataTypeIRCamera();
        names[31] = &meas::DataTypeImage();
        names[32] = &meas::DataTypeMcsa();
        names[33] = &meas::DataTypeComplexSmax();
        names[34] = &meas::DataTypeDensity();
        names[35] = &meas::DataTypeMinMax();
        // The assignments jump from 35 to 47; the entries between keep the filler.
        names[47] = &meas::DataTypeQvmxDemodTime();
        names[48] = &nokey::DataTypeQvmxSpec();
        names[49] = &meas::DataTypeQvmxDemodSpec();
        names[50] = &nokey::DataTypeQvmxWideband();
        names[51] = &nokey::DataTypeQvmxDemodWideband();
        names[52] = &meas::DataTypeUlmexPoint();
        return names;
    }();
    return list;
}

const NameList& data_type_short_names() {
    static const NameList list = [] {
        // Same size and same assigned indexes as data_type_names, so one code can index both. A
        // new data type needs an entry in each of the two lists.
        NameList names(53, &meas::undef());
        names[1] = &nokey::ShortWideband();
        names[2] = &nokey::ShortTime();
        names[3] = &nokey::ShortOrbit();
        names[4] = &nokey::ShortSpec();
        names[6] = &nokey::ShortSpeed();
        names[7] = &nokey::ShortQvmxTime();
        names[9] = &nokey::ShortOrders();
        names[10] = &nokey::ShortAps();
        names[11] = &nokey::ShortFresp();
        names[12] = &nokey::ShortDemodWideband();
        names[13] = &nokey::ShortDemodSpec();
        names[14] = &nokey::ShortDemodTime();
        names[15] = &nokey::ShortDc();
        names[16] = &nokey::ShortCenterLine();
        names[17] = &nokey::ShortSmax();
        names[18] = &nokey::ShortBinaryInput();
        names[19] = &nokey::ShortOctaveSpectrum();
        names[20] = &nokey::ShortSoundLevel();
        names[21] = &nokey::ShortEqSoundLevel();
        names[22] = &nokey::ShortCepstrum();
        names[23] = &nokey::ShortTevra();
        names[24] = &nokey::ShortPhaseShift();
        names[25] = &nokey::ShortRecord();
        names[26] = &nokey::ShortIrTemperature();
        names[27] = &nokey::ShortUltrasound();
        names[28] = &nokey::ShortFilteredOrbit();
        names[29] = &nokey::ShortOrderSpectrum();
        names[30] = &nokey::ShortIRCamera();
        names[31] = &nokey::ShortImage();
        names[32] = &nokey::ShortMcsa();
        names[33] = &nokey::ShortComplexSmax();
        names[34] = &nokey::ShortDensity();
        names[35] = &nokey::ShortMinMax();
        names[47] = &nokey::ShortQvmxDemodTime();
        names[48] = &nokey::ShortQvmxSpec();
        names[49] = &nokey::ShortQvmxDemodSpec();
        names[50] = &nokey::ShortQvmxWideband();
        names[51] = &nokey::ShortQvmxDemodWideband();
        names[52] = &nokey::ShortUlmexPoint();
        return names;
    }();
    return list;
}

// --- Data types by context ------------------------------------------------------------------

const std::map<int32_t, std::vector<DataType>>& offered_data_types() {
    using D = DataType;
    // The key is the context, 0 to 7, and the value is the list of types for it. The numbers are
    // the codes that index data_type_names, so 23 is the entry set at names[23].
    static const std::map<int32_t, std::vector<DataType>> map = [] {
        std::map<int32_t, std::vector<DataType>> m;
        // Lets the tables below be written as plain numbers. The cast accepts any number, so a
        // mistyped code would not be noticed here.
        auto list = [](std::initializer_list<int32_t> codes) {
            std::vector<D> types;
            for (int32_t c : codes)
                types.push_back(static_cast<D>(c));
            return types;
        };
        // The codes are deliberately left unsorted, starting with 23 before 1, and the vector
        // keeps that order for its readers. Code 26 is offered in this context alone.
        m[0] = list({23, 1, 4, 2, 13, 14, 12, 10, 3, 6, 7, 9, 24, 15, 26, 16, 17, 27, 25});
        m[1] = list({23, 1,  4,  2,  13, 14, 12, 10, 3,  28, 6,  7,  47, 49, 9,
                     29, 24, 15, 11, 19, 20, 21, 16, 17, 33, 22, 27, 25, 30, 31});
        // The list of context 1 without 30 and 31.
        m[2] = list({23, 1,  4,  2,  13, 14, 12, 10, 3,  28, 6,  7,  47, 49,
                     9,  29, 24, 15, 11, 19, 20, 21, 16, 17, 33, 22, 27, 25});
        m[3] = list({19, 20, 21});
        // Compared with context 2, this one lacks 20 and 21 and adds 34, 35 and 18 at the end.
        m[4] = list({23, 1,  4,  2,  13, 14, 12, 10, 3,  28, 6,  7,  47, 49, 9,
                     29, 24, 15, 11, 19, 16, 17, 33, 22, 27, 25, 34, 35, 18});
        m[5] = list({1, 12, 6, 15, 17});
        m[6] = list({4, 13, 49, 9, 29});
        // Holds everything context 1 offers and in addition 50, 48, 51, 34, 35, 18 and 52.
        m[7] = list({23, 1,  4,  2,  13, 14, 12, 10, 3,  28, 6,  50, 7,  48, 49, 47, 51, 9, 29,
                     24, 15, 11, 19, 20, 21, 16, 17, 33, 22, 27, 25, 30, 31, 34, 35, 18, 52});
        return m;
    }();
    return map;
}

const std::map<int32_t, std::vector<DataType>>& allowed_data_types() {
    // The dependency runs one way: this initialiser calls offered_data_types, so that function
    // must never call back here, because re-entering a static's initialisation is undefined.
    static const std::map<int32_t, std::vector<DataType>> map = [] {
        // Built from the complete offered table: at() requires every context to exist.
        const auto& offered = offered_data_types();
        // Returns the offered list of a context as a new vector of numbers. An absent context
        // makes at() throw std::out_of_range; the static then stays uninitialised and the next
        // call tries again.
        auto o = [&](int32_t context) { return as_unsigned(offered.at(context)); };
        // Vectors even for a single code, so that they can be passed to unite_lists beside the
        // offered lists.
        const std::vector<unsigned> ulmex{52};
        const std::vector<unsigned> qvmx{48, 50, 51};
        const std::vector<unsigned> mcsa{32};
        std::map<int32_t, std::vector<DataType>> m;
        // Contexts 0, 3, 5 and 6 allow exactly what they offer; the others take in further codes.
        m[0] = offered.at(0);
        // Starts from the context's own offer and takes in those of contexts 3 and 4. In this way
        // 34, 35 and 18, which context 1 does not offer, are still allowed there.
        m[1] = as_types(unite_lists(ulmex, qvmx, o(1), o(3), o(4), mcsa));
        m[2] = as_types(unite_lists(ulmex, qvmx, o(2), o(3), o(4), mcsa));
        m[3] = offered.at(3);
        // Built like context 2 but without code 32. Passing o(2) and o(3) brings in 20 and 21,
        // which the offer of context 4 leaves out.
        m[4] = as_types(unite_lists(ulmex, qvmx, o(2), o(3), o(4)));
        m[5] = offered.at(5);
        m[6] = offered.at(6);
        // The offer of context 7 already contains 48, 50, 51 and 52, so code 32 is the one
        // addition.
        m[7] = as_types(unite_lists(o(7), mcsa));
        return m;
    }();
    return map;
}

const std::map<int32_t, DataType>& default_data_types() {
    // Contexts 3 and 6 need their own defaults, as their offered lists do not contain code 1, the
    // wideband entry. Keys run from 0 to 6, so a lookup with 7 finds nothing, although the offered
    // and allowed tables have that context.
    static const std::map<int32_t, DataType> map{{0, DataTypeWideband}, {1, DataTypeWideband},
                                                 {2, DataTypeWideband}, {3, DataTypeOctaveSpectrum},
                                                 {4, DataTypeWideband}, {5, DataTypeWideband},
                                                 {6, DataTypeSpec}};
    return map;
}

// --- Unit groups -------------------------------------------------------------------------------

const std::map<int32_t, std::vector<Unit>>& unit_groups() {
    // Foot: row 36 of the unit table.
    static constexpr Unit kFoot = Unit::Sized(36, PrefixNone);
    // The key is the group number, and the units of a group stand in a chosen order that the
    // vector keeps. Groups 0 and 2 hold the same 22 units, but group 2 places rpm, Hz, cpm and cps
    // after the ampere instead of first. Group 1 is group 0 without those four, the three
    // temperatures and the watt. A unit added to one group does not reach the others, so related
    // groups have to be extended together.
    static const std::map<int32_t, std::vector<Unit>> map{
        {0, {kUnitRpm,        kUnitHz,     kUnitCpm,     kUnitCps,         kUnitGAcceleration,
             kUnitMPerS2,     kUnitMmPerS, kUnitMPerS,   kUnitIps,         kUnitMicrometre,
             kUnitMillimetre, kUnitMil,    kUnitCelsius, kUnitFahrenheit,  kUnitKelvin,
             kUnitNewton,     kUnitPascal, kUnitWatt,    kUnitMilliampere, kUnitAmpere,
             kUnitMillivolt,  kUnitVolt}},
        {1,
         {kUnitGAcceleration, kUnitMPerS2, kUnitMmPerS, kUnitMPerS, kUnitIps, kUnitMicrometre,
          kUnitMillimetre, kUnitMil, kUnitNewton, kUnitPascal, kUnitMilliampere, kUnitAmpere,
          kUnitMillivolt, kUnitVolt}},
        {2, {kUnitGAcceleration, kUnitMPerS2,     kUnitMmPerS, kUnitMPerS,   kUnitIps,
             kUnitMicrometre,    kUnitMillimetre, kUnitMil,    kUnitCelsius, kUnitFahrenheit,
             kUnitKelvin,        kUnitNewton,     kUnitPascal, kUnitWatt,    kUnitMilliampere,
             kUnitAmpere,        kUnitRpm,        kUnitHz,     kUnitCpm,     kUnitCps,
             kUnitMillivolt,     kUnitVolt}},
        {3, {kUnitRpm, kUnitHz, kUnitCpm, kUnitCps}},
        {4, {kUnitPascal}},
        {5, {kUnitGAcceleration, kUnitMPerS2, kUnitMillivolt, kUnitVolt}},
        {6,
         {kUnitGAcceleration, kUnitMPerS2, kUnitMmPerS, kUnitIps, kUnitMicrometre, kUnitMillimetre,
          kUnitMil}},
        {7, {kUnitGram, kUnitOunce}},
        {8, {kUnitGram, kUnitKilogram, kUnitOunce, kUnitPound}},
        {9, {kUnitMillimetre, kUnitMetre, kUnitInch, kFoot}},
        {10, {kUnitGramMetre, kUnitOunceMetre}},
        {11, {kUnitCelsius, kUnitFahrenheit, kUnitKelvin}},
    };
    return map;
}

}  // namespace r6600::param_table
