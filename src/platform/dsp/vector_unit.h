#pragma once
// The widest vector unit of this processor that the kernels have a form for, detected once
// (the first call) and then the same for the whole run. Callable from any thread.

namespace platform {

enum class VectorUnit { Baseline, Avx2, Avx512 };

VectorUnit widest_vector_unit();

}  // namespace platform
