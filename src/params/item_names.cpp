#include "params/item_names.h"

#include <fmt/printf.h>

#include "params/data_cell_type_param.h"
#include "params/project_item.h"
#include "platform/code_page.h"

namespace r6600 {

namespace {

int channel_number(uint8_t channel) {
    return int{channel} + 1;
}

double g(float value) {
    return static_cast<double>(value);
}

int bands_per_octave(OctResolutions resolution) {
    switch (resolution) {
        case OctResolution1_3:
            return 3;
        case OctResolution1_12:
            return 12;
        case OctResolution1_24:
            return 24;
        default:
            return 1;
    }
}

// Descriptors of the types whose length counts revolutions with trigControl (R) and samples
// otherwise (NS).
template <typename S>
std::string band_length_descriptor(const char* revolutions, const char* samples, const S& s) {
    return fmt::sprintf(s.trigControl ? revolutions : samples, channel_number(s.channel),
                        g(s.highpass), g(s.lowpass), s.numSamples, s.unit.ToFileText());
}

template <typename S>
std::string pair_length_descriptor(const char* revolutions, const char* samples, const S& s) {
    return fmt::sprintf(s.trigControl ? revolutions : samples, channel_number(s.channel),
                        channel_number(s.channel2), g(s.lowpass), s.numSamples,
                        s.unit.ToFileText());
}

// The overall value, time signal, orbit and Smax kinds: band and length.
std::string band_descriptor(int32_t type, const DataCellTypeParam& p) {
    switch (type) {
        case DataTypeWideband:
            if (const auto* s = p.GetSettings<OverallSettings>())
                return band_length_descriptor("stat_ch:%d_B:%g-%g_R:%d_%s",
                                              "stat_ch:%d_B:%g-%g_NS:%d_%s", *s);
            break;
        case DataTypeTime:
            if (const auto* s = p.GetSettings<TimeSettings>())
                return band_length_descriptor("time_ch:%d_B:%g-%g_R:%d_%s",
                                              "time_ch:%d_B:%g-%g_NS:%d_%s", *s);
            break;
        case DataTypeOrbit:
            if (const auto* s = p.GetSettings<OrbitSettings>())
                return pair_length_descriptor("orbit_ch:%d;%d_B:%g_R:%d_%s",
                                              "orbit_ch:%d;%d_B:%g_NS:%d_%s", *s);
            break;
        case DataTypeSmax:
            if (const auto* s = p.GetSettings<SmaxSettings>())
                return pair_length_descriptor("smax_ch:%d;%d_B:%g_R:%d_%s",
                                              "smax_ch:%d;%d_B:%g_NS:%d_%s", *s);
            break;
        case DataTypeComplexSmax:
            if (const auto* s = p.GetSettings<SmaxSettings>())
                return pair_length_descriptor("complex_smax_ch:%d;%d_B:%g_R:%d_%s",
                                              "complex_smax_ch:%d;%d_B:%g_NS:%d_%s", *s);
            break;
        default:
            break;
    }
    return {};
}

// The spectra of a frequency range: band and lines.
std::string spectrum_descriptor(int32_t type, const DataCellTypeParam& p) {
    switch (type) {
        case DataTypeSpec:
            if (const auto* s = p.GetSettings<SpectrumSettings>())
                return fmt::sprintf("spec_ch:%d_B:%g-%g_L:%d_%s", channel_number(s->channel),
                                    g(s->highpass), g(s->range), s->lines, s->unit.ToFileText());
            break;
        case DataTypeSpec2:
            if (const auto* s = p.GetSettings<Spectrum2Settings>())
                return fmt::sprintf("spec2_ch:%d;%d_B:%g-%g_L:%d_%s", channel_number(s->channel),
                                    channel_number(s->channel2), g(s->highpass), g(s->range),
                                    s->lines, s->unit.ToFileText());
            break;
        case DataTypeFresp:
            if (const auto* s = p.GetSettings<FrespSettings>())
                return fmt::sprintf("fresp_ch:%d;%d_B:%g_L:%d", channel_number(s->channel),
                                    channel_number(s->channel2), g(s->range), s->lines);
            break;
        case DataTypeCepstrum:
            if (const auto* s = p.GetSettings<CepstrumSettings>())
                return fmt::sprintf("ceps_ch:%d_B:%g-%g_L:%d_%s", channel_number(s->channel),
                                    g(s->highpass), g(s->range), s->lines, s->unit.ToFileText());
            break;
        default:
            break;
    }
    return {};
}

// The envelope kinds with their envelope band.
std::string envelope_descriptor(int32_t type, const DataCellTypeParam& p) {
    switch (type) {
        case DataTypeDemodWideband:
            if (const auto* s = p.GetSettings<DemodOverallSettings>())
                return fmt::sprintf("estat_ch:%d_B:%g-%g_NS:%d_%s", channel_number(s->channel),
                                    g(s->highpassEnv), g(s->lowpassEnv), s->numSamples,
                                    s->unit.ToFileText());
            break;
        case DataTypeDemodSpec:
            if (const auto* s = p.GetSettings<DemodSpectrumSettings>())
                return fmt::sprintf("espec_ch:%d_B:%g-%g_L:%d_%s", channel_number(s->channel),
                                    g(s->highpassEnv), g(s->lowpassEnv), s->lines,
                                    s->unit.ToFileText());
            break;
        case DataTypeDemodTime:
            if (const auto* s = p.GetSettings<DemodTimeSettings>())
                return fmt::sprintf("etime_ch:%d_B:%g-%g_NS:%d_%s", channel_number(s->channel),
                                    g(s->highpassEnv), g(s->lowpassEnv), s->numSamples,
                                    s->unit.ToFileText());
            break;
        default:
            break;
    }
    return {};
}

// The kinds of the Qvmx method: rate and length.
std::string qvmx_descriptor(int32_t type, const DataCellTypeParam& p) {
    switch (type) {
        case DataTypeQvmxTime:
            if (const auto* s = p.GetSettings<QvmxTimeSettings>())
                return fmt::sprintf("qvmx_ch:%d_FS:%g_NS:%d_%s", channel_number(s->channel),
                                    g(s->fs), s->numSamples, s->unit.ToFileText());
            break;
        case DataTypeQvmx2:
            if (const auto* s = p.GetSettings<Qvmx2Settings>())
                return fmt::sprintf("qvmx2_ch:%d;%d_FS:%g_NS:%d_%s", channel_number(s->channel),
                                    channel_number(s->channel2), g(s->fs), s->numSamples,
                                    s->unit.ToFileText());
            break;
        case DataTypeQvmxDemodTime:
            if (const auto* s = p.GetSettings<QvmxTimeSettings>())
                return fmt::sprintf("qvmx_etime_ch:%d_Bmin:%g_FS:%g_NS:%d_%s",
                                    channel_number(s->channel), g(s->highpass), g(s->fs),
                                    s->numSamples, s->unit.ToFileText());
            break;
        case DataTypeQvmxSpec:
            if (const auto* s = p.GetSettings<QvmxSpectrumSettings>())
                return fmt::sprintf("qvmx_spec_ch:%d_Bmin:%g_FS:%g_L:%d_%s",
                                    channel_number(s->channel), g(s->highpass), g(s->fs), s->lines,
                                    s->unit.ToFileText());
            break;
        case DataTypeQvmxDemodSpec:
            if (const auto* s = p.GetSettings<QvmxSpectrumSettings>())
                return fmt::sprintf("qvmx_espec_ch:%d_Bmin:%g_FS:%g_L:%d_%s",
                                    channel_number(s->channel), g(s->highpass), g(s->fs), s->lines,
                                    s->unit.ToFileText());
            break;
        case DataTypeQvmxWideband:
            if (const auto* s = p.GetSettings<QvmxOverallSettings>())
                return fmt::sprintf("qvmx_stat_ch:%d_Bmin:%g_FS:%g_NS:%d_%s",
                                    channel_number(s->channel), g(s->highpass), g(s->fs),
                                    s->numSamples, s->unit.ToFileText());
            break;
        case DataTypeQvmxDemodWideband:
            if (const auto* s = p.GetSettings<QvmxOverallSettings>())
                return fmt::sprintf("qvmx_estat_ch:%d_Bmin:%g_FS:%g_NS:%d_%s",
                                    channel_number(s->channel), g(s->highpass), g(s->fs),
                                    s->numSamples, s->unit.ToFileText());
            break;
        default:
            break;
    }
    return {};
}

// The octave spectrum and the sound levels: bands per octave.
std::string octave_descriptor(int32_t type, const DataCellTypeParam& p) {
    switch (type) {
        case DataTypeOctaveSpectrum:
            if (const auto* s = p.GetSettings<OctaveSettings>())
                return fmt::sprintf("octave_1/%d_ch:%d_%s", bands_per_octave(s->octResolution),
                                    channel_number(s->channel), s->unit.ToFileText());
            break;
        case DataTypeSoundLevel:
            if (const auto* s = p.GetSettings<OctaveSettings>())
                return fmt::sprintf("L_1/%d_ch:%d_%s", bands_per_octave(s->octResolution),
                                    channel_number(s->channel), s->unit.ToFileText());
            break;
        case DataTypeEqSoundLevel:
            if (const auto* s = p.GetSettings<EqLevelSettings>())
                return fmt::sprintf("L_1/%d_ch:%d_%s", bands_per_octave(s->octResolution),
                                    channel_number(s->channel), s->unit.ToFileText());
            break;
        default:
            break;
    }
    return {};
}

// The kinds referred to the speed: orders, amplitude and phase, filtered orbit, order
// spectrum and phase shift.
std::string speed_related_descriptor(int32_t type, const DataCellTypeParam& p) {
    switch (type) {
        case DataTypeOrders:
            if (const auto* s = p.GetSettings<OrdersSettings>())
                return fmt::sprintf("orda_ch:%d_%s", channel_number(s->channel),
                                    s->unit.ToFileText());
            break;
        case DataTypeAps:
            if (const auto* s = p.GetSettings<ApsSettings>()) {
                if (s->frequency > 0)
                    return fmt::sprintf("aps_ch:%d_f:%g", channel_number(s->channel), s->frequency);
                return fmt::sprintf("aps_ch:%d_%s", channel_number(s->channel),
                                    s->unit.ToFileText());
            }
            break;
        case DataTypeFilteredOrbit:
            if (const auto* s = p.GetSettings<FilteredOrbitSettings>())
                return fmt::sprintf("forbit_ch:%d,%d_%s", channel_number(s->channel),
                                    channel_number(s->channel2), s->unit.ToFileText());
            break;
        case DataTypeOrderSpectrum:
            if (const auto* s = p.GetSettings<OrderSpectrumSettings>())
                return fmt::sprintf("ordspec_ch:%d_%s", channel_number(s->channel),
                                    s->unit.ToFileText());
            break;
        case DataTypePhaseShift:
            if (const auto* s = p.GetSettings<PhaseShiftSettings>()) {
                if (s->frequency > 0)
                    return fmt::sprintf("phaseshift_ch:%d;%d_f:%g", channel_number(s->channel),
                                        channel_number(s->channel2), s->frequency);
                return fmt::sprintf("phaseshift_ch:%d;%d_f:speed", channel_number(s->channel),
                                    channel_number(s->channel2));
            }
            break;
        default:
            break;
    }
    return {};
}

// The kinds named by their inputs only (and the recording and ultrasound, by nothing).
std::string input_descriptor(int32_t type, const DataCellTypeParam& p) {
    switch (type) {
        case DataTypeSpeed:
            if (const auto* s = p.GetSettings<SpeedSettings>())
                return fmt::sprintf("speed_ch:%d_%s", channel_number(s->channel),
                                    s->unit.ToFileText());
            break;
        case DataTypeDc:
            if (const auto* s = p.GetSettings<DcSettings>())
                return fmt::sprintf("dc_ch:%d_%s", channel_number(s->channel),
                                    s->unit.ToFileText());
            break;
        case DataTypeCenterLine:
            if (const auto* s = p.GetSettings<CenterLineSettings>())
                return fmt::sprintf("centerline_ch:%d;%d_%s", channel_number(s->channel),
                                    channel_number(s->channel2), s->unit.ToFileText());
            break;
        case DataTypeBinaryInput:
            if (const auto* s = p.GetSettings<BinaryInputSettings>())
                return fmt::sprintf("binary_ch:%d", channel_number(s->channel));
            break;
        case DataTypeTevra:
            if (const auto* s = p.GetSettings<TevraSettings>())
                return fmt::sprintf("tevra_ch:%d", channel_number(s->channel));
            break;
        case DataTypeRecord:
            return "record";
        case DataTypeUltrasound:
            return "ultrasound";
        case DataTypeUlmexPoint:
            if (const auto* s = p.GetSettings<UlmexPointSettings>())
                return fmt::sprintf("ulmexpoint_ch:%d", channel_number(s->channel));
            break;
        default:
            break;
    }
    return {};
}

// The descriptor of a plain (not wrapped) type from the settings the definition holds; empty
// when it holds another type's settings or the code names no plain type.
std::string plain_descriptor(int32_t type, const DataCellTypeParam& p) {
    if (is_overall_band_type(type))
        return band_descriptor(type, p);
    if (is_range_spectrum_type(type))
        return spectrum_descriptor(type, p);
    if (is_envelope_band_type(type))
        return envelope_descriptor(type, p);
    if (is_qvmx_type(type))
        return qvmx_descriptor(type, p);
    if (is_octave_band_type(type))
        return octave_descriptor(type, p);
    if (is_order_based_type(type) || type == DataTypePhaseShift)
        return speed_related_descriptor(type, p);
    return input_descriptor(type, p);
}

std::string raw_descriptor(const DataCellTypeParam& p) {
    if (is_wrapper_type(p.type)) {
        // The inner type is a plain type; a wrapper inside a wrapper has no descriptor.
        const bool plainInner = !is_wrapper_type(p.innerType);
        std::string own = p.type == DataTypeDensity
                              ? fmt::sprintf("density_d:%usec_i:%u_bpi:%u_", p.wrapper.duration,
                                             static_cast<uint32_t>(p.wrapper.densityInterval),
                                             p.wrapper.bandsPerInterval)
                              : fmt::sprintf("minmax_d:%usec_", p.wrapper.duration);
        return plainInner ? own + plain_descriptor(p.innerType, p) : own;
    }
    return plain_descriptor(p.type, p);
}

void replace_signs(std::string& text, bool utf8) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (utf8) {
            const bool pair = byte == 0xC2 && i + 1 < text.size();
            const auto second = pair ? static_cast<unsigned char>(text[i + 1]) : 0;
            if (pair && (second == 0xB5 || second == 0xB0)) {
                out += second == 0xB5 ? 'u' : 'o';
                ++i;
                continue;
            }
        } else if (byte == 0xB5 || byte == 0xB0) {
            out += byte == 0xB5 ? 'u' : 'o';
            continue;
        }
        out += text[i];
    }
    text.swap(out);
}

}  // namespace

bool is_utf8_code_page(int32_t codePage) {
    const int32_t resolved = codePage == 0 ? platform::ansi_code_page() : codePage;
    return resolved == platform::kCodePageUtf8;
}

bool measurement_descriptor_is_utf8(const DataCellTypeParam& param) {
    const Unit* unit = param.GetUnitPtr();
    return unit != nullptr && unit->IsUser() && is_utf8_code_page(unit->GetCodePage());
}

std::string measurement_descriptor(const DataCellTypeParam& param) {
    std::string text = raw_descriptor(param);
    replace_signs(text, measurement_descriptor_is_utf8(param));
    return text;
}

std::string default_item_name(uint32_t id, int32_t nodeType, const DataCellTypeParam& param) {
    switch (nodeType) {
        case NodeRoot:
            return fmt::sprintf("%03u_root", id);
        case NodeMachine:
            return fmt::sprintf("%03u_machine", id);
        case NodePlace:
            return fmt::sprintf("%03u_measplace", id);
        case NodeMeasurement:
            return fmt::sprintf("%03u_", id) + measurement_descriptor(param);
        default:
            return fmt::sprintf("%03u_", id);
    }
}

}  // namespace r6600
