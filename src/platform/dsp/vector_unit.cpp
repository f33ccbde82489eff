/*
 * Tests for AVX-512 before AVX2, because processors with the former report the latter too and
 * would otherwise be given the narrower answer.
 */
#include "platform/dsp/vector_unit.h"

namespace platform {

namespace {

VectorUnit detect_vector_unit() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return VectorUnit::Avx512;
    if (__builtin_cpu_supports("avx2"))
        return VectorUnit::Avx2;
    return VectorUnit::Baseline;
}

}  // namespace

VectorUnit widest_vector_unit() {
    static const VectorUnit unit = detect_vector_unit();
    return unit;
}

}  // namespace platform
