#include "core/stream.h"

namespace r6600 {

// Defined here so that the vtable of Stream is emitted in one place.
Stream::~Stream() = default;

}  // namespace r6600
