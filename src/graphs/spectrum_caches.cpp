/*
 * Keeps a converted curve together with the source and conversion that produced it, one cache for
 * amplitudes and one for phases. Update compares its inputs with that stored key; on a difference
 * it either passes the source array through or converts into the cache's own buffer, and Result
 * then points at whichever was chosen. Reset drops the key, so the next Update runs in full.
 */
#include "graphs/spectrum_caches.h"

#include <memory>

namespace {

// Grows only: a smaller spectrum reuses the larger buffer.
double* ensure_size(std::vector<double>& buffer, int32_t count) {
    // Growing can move the storage, so a pointer from an earlier call may no longer be valid
    // afterwards.
    if (buffer.size() < size_t(count))
        buffer.resize(size_t(count));
    return buffer.data();
}

}  // namespace

bool SpectrumAmplCache::Update(const SpectrumDataRef& source, const AmplConversion& conversion) {
    // The source is compared by address, length and record, not by its values: data rewritten in
    // place counts as new only when its record changes too.
    if (stored_ && source == source_ && conversion.order == conversion_.order &&
        conversion.start_frequency == conversion_.start_frequency &&
        conversion.frequency_step == conversion_.frequency_step)
        return false;
    stored_ = true;
    source_ = source;
    conversion_ = conversion;
    // Returning here also keeps a zero or negative count away from the size_t cast in ensure_size.
    if (conversion.order == 0 || source.values == nullptr || source.count <= 0) {
        result_ = source.values;
        return true;
    }
    double* out = ensure_size(output_, source.count);
    std::unique_ptr<SpectralUnits::Proc> proc = SpectralUnits::create_amplitude_proc(conversion);
    if (proc)
        proc->Apply(source.values, out, source.count);
    ++conversions_;
    result_ = out;
    return true;
}

void SpectrumAmplCache::Reset() {
    // The output buffer and the conversion count survive a reset.
    source_.Reset();
    stored_ = false;
    result_ = nullptr;
}

bool SpectrumPhaseCache::Update(const SpectrumDataRef& source, const PhaseConversion& conversion) {
    if (stored_ && source == source_ && conversion.order == conversion_.order &&
        conversion.flag == conversion_.flag &&
        conversion.phase_sign_reversed == conversion_.phase_sign_reversed)
        return false;
    stored_ = true;
    source_ = source;
    conversion_ = conversion;
    if (conversion.order == 0 || source.values == nullptr || source.count <= 0) {
        result_ = source.values;
        return true;
    }
    double* out = ensure_size(output_, source.count);
    std::unique_ptr<SpectralUnits::Proc> proc = SpectralUnits::create_phase_proc(conversion);
    if (proc)
        proc->Apply(source.values, out, source.count);
    result_ = out;
    return true;
}

void SpectrumPhaseCache::Reset() {
    source_.Reset();
    stored_ = false;
    result_ = nullptr;
}
